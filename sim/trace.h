#pragma once
// Everything that crossed the line, in order, with virtual times, and the helpers that read a
// host's conversation back out of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/types.h"

namespace sim {

struct TraceEntry {
    Time time;  // when the frame's start bit began; it arrives kByteTime later
    Direction direction;
    std::uint8_t byte;     // what the receivers got
    bool garbled;          // a collision or a fault changed it on the way
    bool lost = false;     // it never reached the other side (a dropped byte)
    bool isBreak = false;  // ten bit times low rather than a byte
    // A host frame that reached the chip while its receiver was not listening for it (busy
    // sending, in the monitor's idle time after a frame or its cancel window, running code).
    bool missed = false;
    // A host frame the chip took: when the chip began to listen for it (after its idle time, its
    // cancel window, or the routine's call of GETBYTE). The idle line before the frame up to
    // this moment is the chip's; after it, the host's.
    std::optional<Time> chipReady{};
};

struct PowerEvent {
    Time time;
    bool on;
};

class Trace {
public:
    void record(const TraceEntry& entry) { entries_.push_back(entry); }
    void recordPower(Time time, bool on) { power_.push_back({time, on}); }
    void clear() {
        entries_.clear();
        power_.clear();
    }

    const std::vector<TraceEntry>& entries() const { return entries_; }
    // The line records a frame when it begins and settles what arrived when it ends.
    TraceEntry& entry(std::size_t index) { return entries_.at(index); }
    const std::vector<PowerEvent>& powerEvents() const { return power_; }

private:
    std::vector<TraceEntry> entries_;
    std::vector<PowerEvent> power_;
};

inline Time arrivalTime(const TraceEntry& entry) {
    return entry.time + kByteTime;
}

// The bytes of one direction, in order.
std::vector<std::uint8_t> bytesSent(const Trace& trace, Direction direction);

// One request to the read routine: the bytes from `first` to `last`.
struct RangeRequest {
    std::uint16_t first;
    std::uint16_t last;
    bool operator==(const RangeRequest&) const = default;
};

// One block sent to the program routine.
struct ProgramBlock {
    std::uint16_t first;
    std::uint16_t last;
    std::vector<std::uint8_t> data;
    bool operator==(const ProgramBlock&) const = default;
};

// The host's bytes are read as the monitor reads them (security code, then commands) in every
// powered stretch of the trace; after RUN they belong to the routine the host wrote into RAM,
// told apart by the ROM routine its code calls. Incomplete requests at the end are left out.
std::vector<RangeRequest> rangeRequests(const Trace& trace);
std::vector<ProgramBlock> programBlocks(const Trace& trace);
// How many erase commands ($02) went to a running erase routine.
int eraseRequests(const Trace& trace);

// One line per byte: "<microseconds> host|chip <hex>[ break][ garbled][ lost][ missed]
// [ ready <microseconds>]", and one per power change: "<microseconds> power on|off".
std::string formatTrace(const Trace& trace);

}  // namespace sim
