#pragma once
// The event pump seam: what a wait needs. pumpOnce() blocks until something happens (a byte
// arrives, the timer fires, the operator acts) and handles it; it never returns at once in a
// loop, so a wait costs no CPU. With Qt it is QEventLoop::WaitForMoreEvents; in tests the
// simulator's virtual clock jumps straight to the next event.

#include <chrono>
#include <functional>

namespace tarvo {

class EventPump {
public:
    virtual ~EventPump() = default;

    virtual void pumpOnce() = 0;
    // Handles what is already pending (a click, a repaint, a byte) without waiting for anything
    // new. A wait calls it where blocking would stall: before a send, and while a received byte
    // is already waiting to be taken.
    virtual void pumpPending() {}

    // The wait timer: a one-shot timer. After `milliseconds` it stops itself and calls `onExpiry`
    // from inside a pumpOnce(). Starting it again replaces the previous run.
    virtual void startTimer(int milliseconds, std::function<void()> onExpiry) = 0;
    // The same timer for spans shorter than a millisecond (the line's idle times). A pump
    // without a finer timer waits the whole milliseconds, which is longer but never shorter.
    virtual void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span).count();
        startTimer(static_cast<int>(ms), std::move(onExpiry));
    }
    virtual void stopTimer() = 0;

    // A monotonic clock, the one the timers run on: the wall clock, or the simulator's virtual
    // clock in tests.
    virtual std::chrono::nanoseconds now() const {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
};

}  // namespace tarvo
