#pragma once
// Everything that crossed the line, in order, with virtual times, and the helpers that read a
// host's conversation back out of it.

#include <cstdint>
#include <optional>
#include <ostream>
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
    // A frame on the pin-level line (the chip's own code had the pin), at the host's baud: it
    // takes 10 bits of that baud, not kByteTime.
    bool onPin = false;
};

struct PowerEvent {
    Time time;
    bool on;
};

// The entries recorded so far. size() counts every entry since the start, which is how the line
// names the entry of a frame it settles later; iterating gives the entries still kept: all of
// them, unless the trace keeps only the recent ones.
class TraceEntries {
public:
    std::size_t size() const { return dropped_ + kept_.size(); }
    bool empty() const { return size() == 0; }
    std::vector<TraceEntry>::const_iterator begin() const { return kept_.begin(); }
    std::vector<TraceEntry>::const_iterator end() const { return kept_.end(); }
    const TraceEntry& operator[](std::size_t index) const { return kept_[index - dropped_]; }
    const TraceEntry& front() const { return kept_.front(); }
    const TraceEntry& back() const { return kept_.back(); }
    operator const std::vector<TraceEntry>&() const { return kept_; }

private:
    friend class Trace;
    std::vector<TraceEntry> kept_;
    std::size_t dropped_ = 0;  // the oldest entries, no longer kept
};

class Trace {
public:
    // The entries a trace keeps at least, once it keeps only recent ones: far more than the
    // frames that can still be on the line (one each way).
    static constexpr std::size_t kRecentEntries = 64;
    // Room made at once for the entries of a whole run (a full read or program of a JK3 takes
    // some ten thousand): growing one entry at a time copied the trace again at each doubling,
    // and in a forked copy of a run touched every page of it once more. Memory not written
    // costs nothing.
    static constexpr std::size_t kEntriesReserved = 16384;

    Trace() { entries_.kept_.reserve(kEntriesReserved); }

    // From now on only the recent entries and power changes are kept, so memory stays bounded
    // however long the chip runs. With `out`, every entry is written there in formatTrace's
    // form once it can no longer change; finish() writes the rest. Without, nothing is kept
    // for later: no one asked for a trace.
    void keepOnlyRecent(std::ostream* out = nullptr);
    // Writes what is still kept to the stream given to keepOnlyRecent, if any.
    void finish();

    void record(const TraceEntry& entry);
    void recordPower(Time time, bool on);
    void clear() {
        entries_.kept_.clear();
        entries_.dropped_ = 0;
        power_.clear();
        powerToWrite_.clear();
    }

    const TraceEntries& entries() const { return entries_; }
    // The line records a frame when it begins and settles what arrived when it ends.
    TraceEntry& entry(std::size_t index) { return entries_.kept_.at(index - entries_.dropped_); }
    const std::vector<PowerEvent>& powerEvents() const { return power_; }

private:
    // Writes and forgets the oldest `count` entries and the power changes up to them.
    void settleOldest(std::size_t count);

    TraceEntries entries_;
    std::vector<PowerEvent> power_;
    bool keepAll_ = true;
    std::ostream* out_ = nullptr;
    std::vector<PowerEvent> powerToWrite_;  // not yet written to out_
};

inline Time ArrivalTime(const TraceEntry& entry) {
    return entry.time + kByteTime;
}

// The bytes of one direction, in order.
std::vector<std::uint8_t> BytesSent(const Trace& trace, Direction direction);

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
std::vector<RangeRequest> RangeRequests(const Trace& trace);
std::vector<ProgramBlock> ProgramBlocks(const Trace& trace);
// How many erase commands ($02) went to a running erase routine.
int EraseRequests(const Trace& trace);

// One line per byte: "<microseconds> host|chip <hex>[ break][ garbled][ lost][ missed]
// [ ready <microseconds>][ pin]", and one per power change: "<microseconds> power on|off". Of a
// trace that keeps only recent entries, those.
std::string FormatTrace(const Trace& trace);

}  // namespace sim
