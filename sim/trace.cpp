#include "sim/trace.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace sim {
namespace {

enum class RoutineKind { Unknown, Erase, Read, Program };

// What the host sent to a routine during one powered stretch of the trace.
struct RoutineConversation {
    RoutineKind kind = RoutineKind::Unknown;
    std::vector<std::uint8_t> bytes;
};

bool callsRom(const std::array<std::uint8_t, 256>& ram, std::uint8_t entryLow) {
    // JSR $FCxx, extended addressing.
    for (int address = 0x80; address + 2 <= 0xFF; ++address) {
        if (ram[address] == 0xCD && ram[address + 1] == 0xFC && ram[address + 2] == entryLow) {
            return true;
        }
    }
    return false;
}

RoutineKind classify(const std::array<std::uint8_t, 256>& ram) {
    if (callsRom(ram, 0x03)) {
        return RoutineKind::Read;
    }
    if (callsRom(ram, 0x09)) {
        return RoutineKind::Program;
    }
    if (callsRom(ram, 0x06)) {
        return RoutineKind::Erase;
    }
    return RoutineKind::Unknown;
}

// Plays the monitor's part over the host's bytes of one powered stretch.
RoutineConversation followMonitor(const std::vector<std::uint8_t>& hostBytes) {
    RoutineConversation conversation;
    std::array<std::uint8_t, 256> ram{};
    std::uint16_t lastAddress = 0;
    std::size_t i = 8;  // the security code
    auto store = [&](std::uint16_t address, std::uint8_t value) {
        if (address <= 0xFF) {
            ram[address] = value;
        }
    };
    while (i < hostBytes.size()) {
        const std::uint8_t command = hostBytes[i++];
        auto need = [&](std::size_t count) { return i + count <= hostBytes.size(); };
        if (command == 0x49 && need(3)) {
            lastAddress = static_cast<std::uint16_t>(hostBytes[i] << 8 | hostBytes[i + 1]);
            store(lastAddress, hostBytes[i + 2]);
            i += 3;
        } else if (command == 0x19 && need(1)) {
            ++lastAddress;
            store(lastAddress, hostBytes[i]);
            i += 1;
        } else if (command == 0x4A && need(2)) {
            lastAddress = static_cast<std::uint16_t>(hostBytes[i] << 8 | hostBytes[i + 1]);
            i += 2;
        } else if (command == 0x1A) {
            lastAddress = static_cast<std::uint16_t>(lastAddress + 2);
        } else if (command == 0x28) {
            conversation.kind = classify(ram);
            conversation.bytes.assign(hostBytes.begin() + static_cast<std::ptrdiff_t>(i),
                                      hostBytes.end());
            return conversation;
        }
    }
    return conversation;
}

std::vector<RoutineConversation> routineConversations(const Trace& trace) {
    std::vector<RoutineConversation> conversations;
    const auto& power = trace.powerEvents();
    auto poweredAt = [&](Time time) {
        bool on = false;
        for (const PowerEvent& event : power) {
            if (event.time > time) {
                break;
            }
            on = event.on;
        }
        return on;
    };
    std::vector<std::uint8_t> stretch;
    std::size_t powerIndex = 0;
    auto closeStretch = [&] {
        if (!stretch.empty()) {
            conversations.push_back(followMonitor(stretch));
            stretch.clear();
        }
    };
    for (const TraceEntry& entry : trace.entries()) {
        // A power change between two bytes starts a new stretch.
        while (powerIndex < power.size() && power[powerIndex].time <= entry.time) {
            closeStretch();
            ++powerIndex;
        }
        if (entry.direction == Direction::HostToChip && poweredAt(entry.time)) {
            stretch.push_back(entry.byte);
        }
    }
    closeStretch();
    return conversations;
}

}  // namespace

std::vector<std::uint8_t> BytesSent(const Trace& trace, Direction direction) {
    std::vector<std::uint8_t> bytes;
    for (const TraceEntry& entry : trace.entries()) {
        if (entry.direction == direction) {
            bytes.push_back(entry.byte);
        }
    }
    return bytes;
}

std::vector<RangeRequest> RangeRequests(const Trace& trace) {
    std::vector<RangeRequest> requests;
    for (const RoutineConversation& conversation : routineConversations(trace)) {
        if (conversation.kind != RoutineKind::Read) {
            continue;
        }
        const auto& b = conversation.bytes;
        for (std::size_t i = 0; i + 5 <= b.size(); i += 5) {
            requests.push_back({static_cast<std::uint16_t>(b[i + 1] << 8 | b[i + 2]),
                                static_cast<std::uint16_t>(b[i + 3] << 8 | b[i + 4])});
        }
    }
    return requests;
}

std::vector<ProgramBlock> ProgramBlocks(const Trace& trace) {
    std::vector<ProgramBlock> blocks;
    for (const RoutineConversation& conversation : routineConversations(trace)) {
        if (conversation.kind != RoutineKind::Program) {
            continue;
        }
        const auto& b = conversation.bytes;
        std::size_t i = 0;
        while (i + 5 <= b.size()) {
            // The routine's receive loop counts down from N with DBNZ: N = 0 means 256 bytes.
            const std::size_t count = b[i] == 0 ? 256 : b[i];
            if (i + 5 + count > b.size()) {
                break;
            }
            ProgramBlock block{static_cast<std::uint16_t>(b[i + 1] << 8 | b[i + 2]),
                               static_cast<std::uint16_t>(b[i + 3] << 8 | b[i + 4]),
                               {}};
            block.data.assign(b.begin() + static_cast<std::ptrdiff_t>(i + 5),
                              b.begin() + static_cast<std::ptrdiff_t>(i + 5 + count));
            blocks.push_back(std::move(block));
            i += 5 + count;
        }
    }
    return blocks;
}

int EraseRequests(const Trace& trace) {
    int count = 0;
    for (const RoutineConversation& conversation : routineConversations(trace)) {
        if (conversation.kind == RoutineKind::Erase) {
            count += static_cast<int>(
                std::count(conversation.bytes.begin(), conversation.bytes.end(), 0x02));
        }
    }
    return count;
}

namespace {

long long micros(Time time) {
    return static_cast<long long>(time.count() / 1000);
}

void appendPower(std::string& text, const PowerEvent& event) {
    char line[80];
    std::snprintf(line, sizeof line, "%lld power %s\n", micros(event.time),
                  event.on ? "on" : "off");
    text += line;
}

void appendEntry(std::string& text, const TraceEntry& entry) {
    char line[80];
    std::snprintf(line, sizeof line, "%lld %s %02X%s%s%s%s", micros(entry.time),
                  entry.direction == Direction::HostToChip ? "host" : "chip", entry.byte,
                  entry.isBreak ? " break" : "", entry.garbled ? " garbled" : "",
                  entry.lost ? " lost" : "", entry.missed ? " missed" : "");
    text += line;
    if (entry.chipReady) {
        std::snprintf(line, sizeof line, " ready %lld", micros(*entry.chipReady));
        text += line;
    }
    if (entry.onPin) {
        text += " pin";
    }
    text += '\n';
}

}  // namespace

void Trace::keepOnlyRecent(std::ostream* out) {
    keepAll_ = false;
    out_ = out;
    powerToWrite_ = out_ != nullptr ? power_ : std::vector<PowerEvent>{};
}

void Trace::record(const TraceEntry& entry) {
    entries_.kept_.push_back(entry);
    if (!keepAll_ && entries_.kept_.size() >= 2 * kRecentEntries) {
        settleOldest(kRecentEntries);
    }
}

void Trace::recordPower(Time time, bool on) {
    power_.push_back({time, on});
    if (keepAll_) {
        return;
    }
    if (out_ != nullptr) {
        powerToWrite_.push_back({time, on});
    }
    if (power_.size() >= 2 * kRecentEntries) {
        power_.erase(power_.begin(), power_.begin() + kRecentEntries);
    }
}

void Trace::settleOldest(std::size_t count) {
    std::vector<TraceEntry>& kept = entries_.kept_;
    count = std::min(count, kept.size());
    if (out_ != nullptr) {
        std::string text;
        std::size_t p = 0;
        for (std::size_t i = 0; i < count; ++i) {
            while (p < powerToWrite_.size() && powerToWrite_[p].time <= kept[i].time) {
                appendPower(text, powerToWrite_[p++]);
            }
            appendEntry(text, kept[i]);
        }
        powerToWrite_.erase(powerToWrite_.begin(),
                            powerToWrite_.begin() + static_cast<std::ptrdiff_t>(p));
        *out_ << text;
    }
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(count));
    entries_.dropped_ += count;
}

void Trace::finish() {
    if (out_ == nullptr) {
        return;
    }
    settleOldest(entries_.kept_.size());
    std::string text;
    for (const PowerEvent& event : powerToWrite_) {
        appendPower(text, event);
    }
    powerToWrite_.clear();
    *out_ << text;
    out_->flush();
}

std::string FormatTrace(const Trace& trace) {
    std::string text;
    const auto& power = trace.powerEvents();
    std::size_t p = 0;
    for (const TraceEntry& entry : trace.entries()) {
        while (p < power.size() && power[p].time <= entry.time) {
            appendPower(text, power[p++]);
        }
        appendEntry(text, entry);
    }
    while (p < power.size()) {
        appendPower(text, power[p++]);
    }
    return text;
}

}  // namespace sim
