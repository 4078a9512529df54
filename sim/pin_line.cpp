#include "sim/pin_line.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

Time bitsAfter(Time from, std::uint64_t bit, unsigned baud) {
    // bit * 1e9 / baud, split so the product stays far inside 64 bits for any run's length.
    const std::uint64_t whole = bit / baud;
    const std::uint64_t rest = bit % baud;
    return from +
           Time{static_cast<std::int64_t>(whole * kNanosPerSecond + rest * kNanosPerSecond / baud)};
}

void PinLine::queueHostFrame(std::uint8_t value, bool isBreak, std::uint8_t chipMisreads) {
    const Time start = std::max(scheduler_.now(), hostIdleFrom_);
    const auto misread = static_cast<std::uint8_t>(value ^ chipMisreads);
    // Cell 0 the start bit, 1..8 the data bits LSB first, 9 the stop bit.
    for (int cell = 0; cell < kBitsPerFrame; ++cell) {
        const Time at = bitsAfter(start, static_cast<std::uint64_t>(cell), hostBaud_);
        const auto level = [&](std::uint8_t bits) {
            return cell == 0 || isBreak ? false
                   : cell == 9          ? true
                                        : ((bits >> (cell - 1)) & 1) != 0;
        };
        record(host_, at, level(value));
        record(hostAsChipReads_, at, level(misread));
    }
    hostIdleFrom_ = bitsAfter(start, kBitsPerFrame, hostBaud_);
    if (isBreak) {
        record(host_, hostIdleFrom_, true);
        record(hostAsChipReads_, hostIdleFrom_, true);
    }
    notify();
}

void PinLine::setChipDrivesLow(Time at, bool low) {
    const std::size_t before = chip_.size();
    record(chip_, std::max(at, scheduler_.now()), !low);
    if (chip_.size() != before) {
        notify();
    }
}

void PinLine::releaseChip(Time at) {
    const Time from = std::max(at, scheduler_.now());
    while (!chip_.empty() && chip_.back().at > from) {
        chip_.pop_back();
    }
    record(chip_, from, true);
    notify();
}

bool PinLine::levelOf(const std::vector<PinEdge>& drive, Time at) {
    const auto after =
        std::upper_bound(drive.begin(), drive.end(), at,
                         [](Time when, const PinEdge& edge) { return when < edge.at; });
    return after == drive.begin() || std::prev(after)->high;
}

void PinLine::record(std::vector<PinEdge>& drive, Time at, bool high) {
    // Two changes at one moment: the later one stands.
    while (!drive.empty() && drive.back().at >= at) {
        drive.pop_back();
    }
    if (levelOf(drive, at) != high) {
        drive.push_back({at, high});
    }
}

bool PinLine::levelAt(Time at) const {
    return levelOf(host_, at) && levelOf(chip_, at);
}

bool PinLine::chipReadsAt(Time at) const {
    return levelOf(hostAsChipReads_, at) && levelOf(chip_, at);
}

std::vector<PinEdge> PinLine::edges(Time from, Time to) const {
    std::vector<Time> moments;
    for (const auto* drive : {&host_, &chip_}) {
        auto edge = std::lower_bound(drive->begin(), drive->end(), from,
                                     [](const PinEdge& e, Time when) { return e.at < when; });
        for (; edge != drive->end() && edge->at < to; ++edge) {
            moments.push_back(edge->at);
        }
    }
    std::sort(moments.begin(), moments.end());
    std::vector<PinEdge> combined;
    bool level = levelAt(from - Time{1});
    for (Time at : moments) {
        const bool now = levelAt(at);
        if (now != level) {
            combined.push_back({at, now});
            level = now;
        }
    }
    return combined;
}

std::optional<Time> PinLine::nextFall(Time from) const {
    bool level = levelAt(from);
    for (const PinEdge& edge : edges(from + Time{1}, Time::max())) {
        if (level && !edge.high) {
            return edge.at;
        }
        level = edge.high;
    }
    return std::nullopt;
}

PinLine::ListenerId PinLine::addListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
    return listeners_.size() - 1;
}

void PinLine::removeListener(ListenerId id) {
    if (id < listeners_.size()) {
        listeners_[id] = nullptr;
    }
}

void PinLine::notify() {
    for (const auto& listener : listeners_) {
        if (listener) {
            listener();
        }
    }
}

}  // namespace sim
