#pragma once
// The host's UART receiver on the pin-level line, decoding as a 16x-oversampling UART does.
//
// Its clock ticks 16 times a bit at its own baud, from `clockPhase` on; the ticks run freely,
// so the start edge is found at the first tick that reads the line low after a tick that read
// it high: up to 1/16 bit late. Counting from that tick (tick 0), a bit's cell is sampled at
// ticks 7, 8 and 9 of its 16 and the majority of the three is the bit: the start bit at ticks
// 7..9 (high there: a false start, the receiver hunts again), data bit i at 16(i+1) + 7..9, LSB
// first, the stop bit at 16 * 9 + 7..9. A stop bit that reads low is a framing error (a break
// is one). After a frame the receiver hunts again from its stop bit's last sample, and only a
// fall from high counts, so a line held low yields no further frame until it has risen.
//
// What that tolerates (worked out in sim/README.md, "The pin-level line"): bit cells uniformly
// long by up to 5.56 % or short by up to 4.86 % at every phase of the clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/pin_line.h"
#include "sim/scheduler.h"
#include "sim/types.h"

namespace sim {

struct UartFrame {
    std::uint8_t value;
    bool framingError;
    Time start;  // the tick that found the start edge
    Time end;    // the stop bit's last sample, when the frame is delivered
};

class UartReceiver {
public:
    UartReceiver(Scheduler& scheduler, PinLine& line, unsigned baud,
                 Time clockPhase = Time::zero());
    ~UartReceiver();
    UartReceiver(const UartReceiver&) = delete;
    UartReceiver& operator=(const UartReceiver&) = delete;

    void setOnFrame(std::function<void(const UartFrame&)> onFrame) {
        onFrame_ = std::move(onFrame);
    }
    const std::vector<UartFrame>& frames() const { return frames_; }

    static constexpr int kTicksPerBit = 16;
    static constexpr int kFirstSample = 7;  // of the three, at ticks 7, 8 and 9 of a cell

private:
    Time tickTime(std::uint64_t tick) const;
    // The first tick at or after `at`.
    std::uint64_t firstTickFrom(Time at) const;
    // The majority of the three samples of the cell that begins `cell` bits after `startTick`.
    bool cellLevel(std::uint64_t startTick, int cell) const;
    // Looks for the next start edge after huntFrom_ and schedules the look at its tick.
    void hunt();
    void checkStart(std::uint64_t tick);
    void verifyStart(std::uint64_t startTick);
    void endFrame(std::uint64_t startTick);

    Scheduler& scheduler_;
    PinLine& line_;
    unsigned baud_;
    Time clockPhase_;
    PinLine::ListenerId listenerId_;
    std::function<void(const UartFrame&)> onFrame_;
    std::vector<UartFrame> frames_;

    bool hunting_ = true;
    Time huntFrom_{0};
    std::optional<std::uint64_t> lookAtTick_;
    Scheduler::EventId lookEvent_ = 0;
};

}  // namespace sim
