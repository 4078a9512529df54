#include "tests/sim/chip_bench.h"

#include <algorithm>

namespace simtest {

ChipBench::ChipBench(sim::DeviceKind kind) : chip(kind, scheduler, line, faults) {
    line.setHostReceiver([this](std::uint8_t value) {
        arrivals.push_back({scheduler.now(), value});
    });
}

void ChipBench::powerUp() {
    line.setDtr(true);
    runFor(sim::kStartUpTime);
}

void ChipBench::send(std::uint8_t value) {
    if (keepsTiming && quietUntil_ > scheduler.now()) {
        runFor(quietUntil_ - scheduler.now());
    }
    line.hostWrite(value);
}

std::optional<std::uint8_t> ChipBench::read(sim::Time timeout) {
    const sim::Time deadline = scheduler.now() + timeout;
    while (taken_ == arrivals.size()) {
        const auto next = scheduler.nextTime();
        if (!next || *next > deadline) {
            scheduler.advanceTo(deadline);
            return std::nullopt;
        }
        scheduler.runNext();
    }
    const Arrival& arrival = arrivals[taken_++];
    quietUntil_ = std::max(quietUntil_, arrival.time + idleAfterByte);
    return arrival.byte;
}

void ChipBench::runFor(sim::Time duration) {
    const sim::Time until = scheduler.now() + duration;
    while (scheduler.nextTime() && *scheduler.nextTime() <= until) {
        scheduler.runNext();
    }
    scheduler.advanceTo(until);
}

bool ChipBench::sendEchoed(std::uint8_t value) {
    send(value);
    return read() == value && read() == value;
}

std::optional<std::uint8_t> ChipBench::securityCode(const std::array<std::uint8_t, 8>& code) {
    for (std::uint8_t value : code) {
        if (!sendEchoed(value)) {
            return std::nullopt;
        }
    }
    return read();
}

bool ChipBench::sendCommand(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (!sendEchoed(value)) {
            return false;
        }
    }
    commandEnded();
    return true;
}

bool ChipBench::monitorWrite(std::uint16_t address, std::uint8_t value) {
    return sendCommand(
        {0x49, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), value});
}

bool ChipBench::monitorIndexedWrite(std::uint8_t value) {
    return sendCommand({0x19, value});
}

std::optional<std::uint8_t> ChipBench::monitorRead(std::uint16_t address) {
    if (!sendCommand(
            {0x4A, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)})) {
        return std::nullopt;
    }
    return read();
}

std::optional<std::uint16_t> ChipBench::monitorReadSp() {
    if (!sendCommand({0x0C})) {
        return std::nullopt;
    }
    const auto high = read();
    const auto low = read();
    if (!high || !low) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*high << 8 | *low);
}

bool ChipBench::startRoutine(const std::vector<std::uint8_t>& image, std::uint8_t entry) {
    powerUp();
    if (securityCode(kBlankCode) != 0x00 || !monitorWrite(0x0080, 0x00)) {
        return false;
    }
    for (std::uint8_t value : image) {
        if (!monitorIndexedWrite(value)) {
            return false;
        }
    }
    const auto frame = monitorReadSp();
    if (!frame || !monitorWrite(static_cast<std::uint16_t>(*frame & 0xFF), 0x00)) {
        return false;
    }
    for (std::uint8_t value :
         {std::uint8_t{0x00}, std::uint8_t{0x00}, std::uint8_t{0x00}, std::uint8_t{0x00}, entry}) {
        if (!monitorIndexedWrite(value)) {
            return false;
        }
    }
    return sendCommand({0x28});
}

bool ChipBench::sendToRoutine(std::uint8_t value) {
    send(value);
    return read() == value;
}

}  // namespace simtest
