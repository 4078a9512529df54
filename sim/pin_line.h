#pragma once
// The monitor pin's wire at the level of bits: its level over virtual time, as edges, while a
// routine of the chip's drives the pin itself (PTB0 through PTB and DDRB). Open-drain with a
// pull-up: the line is high unless the host or the chip pulls it low, and a low from either
// side wins (wired-OR of their drives). The host's bytes go out as 8N1 frames at the host's
// baud (start bit low, eight data bits LSB first, stop bit high), back to back.
//
// Each side's drive is kept as its own history of edges. An edge may be recorded ahead of its
// time (the chip's core runs ahead of the clock, the host's frame is known once queued) but
// never behind the present: what the line did before now() is settled. Whoever reads the level
// at a moment waits until the clock has reached it (the chip's core does; `UartReceiver` too).
//
// The monitor's own conversation never comes here: it stays on the byte model of `Line`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/scheduler.h"
#include "sim/types.h"

namespace sim {

struct PinEdge {
    Time at;
    bool high;  // the level from `at` on
};

// The moment `bit` bit times after `from` at `baud`, to the nanosecond below: 1/baud s is rarely
// a whole number of nanoseconds, so cells are placed from the frame's start, not added up.
Time bitsAfter(Time from, std::uint64_t bit, unsigned baud);

class PinLine {
public:
    explicit PinLine(Scheduler& scheduler) : scheduler_(scheduler) {}
    PinLine(const PinLine&) = delete;
    PinLine& operator=(const PinLine&) = delete;

    // The host's transmitter. Frames queue behind the ones still going out.
    void setHostBaud(unsigned baud) { hostBaud_ = baud; }
    unsigned hostBaud() const { return hostBaud_; }
    void hostWrite(std::uint8_t value) { queueHostFrame(value, false, 0); }
    // The same frame on the wire, but the chip reads the bits of `chipMisreads` inverted.
    void hostWrite(std::uint8_t value, std::uint8_t chipMisreads) {
        queueHostFrame(value, false, chipMisreads);
    }
    // A break: the whole frame low, the stop bit too.
    void hostWriteBreak() { queueHostFrame(0x00, true, 0); }
    // When the host's transmitter has sent everything queued.
    Time hostIdleFrom() const { return hostIdleFrom_; }

    // The chip's pin: pulls the line low from `at` on, or releases it to the pull-up.
    void setChipDrivesLow(Time at, bool low);
    // The chip lets go of the pin at `at` (power off, reset) and any drive it had recorded for
    // later is withdrawn.
    void releaseChip(Time at);

    // The line's level at `at` (true = high). An edge at exactly `at` counts.
    bool levelAt(Time at) const;
    // The level the chip reads at `at`: the line's, but for bits of the host's it misreads.
    bool chipReadsAt(Time at) const;
    // The first moment after `from` at which the line goes from high to low, as far as the edges
    // recorded now tell. If the line is low at `from`, that is the fall after it has risen again.
    std::optional<Time> nextFall(Time from) const;
    // The line's own edges (both drives combined) in [from, to).
    std::vector<PinEdge> edges(Time from, Time to) const;
    const std::vector<PinEdge>& chipEdges() const { return chip_; }
    const std::vector<PinEdge>& hostEdges() const { return host_; }

    // Called whenever either side records an edge, so a receiver can look again.
    using ListenerId = std::size_t;
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);

    Time now() const { return scheduler_.now(); }

private:
    void queueHostFrame(std::uint8_t value, bool isBreak, std::uint8_t chipMisreads);
    static bool levelOf(const std::vector<PinEdge>& drive, Time at);
    static void record(std::vector<PinEdge>& drive, Time at, bool high);
    void notify();

    Scheduler& scheduler_;
    unsigned hostBaud_ = 9600;
    Time hostIdleFrom_{0};
    std::vector<PinEdge> host_;
    std::vector<PinEdge> hostAsChipReads_;  // host_, with the bits the chip misreads inverted
    std::vector<PinEdge> chip_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace sim
