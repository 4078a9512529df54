#pragma once
// --realtime for the built-in chip: an event pump over the simulated world that lets virtual
// time run no faster than the wall clock, so the line carries its 960 bytes a second and every
// wait lasts as long as on a real board. Between two events it blocks until the later one is
// due (or a Ctrl-C arrives): it never spins.

#include <chrono>
#include <functional>

#include "link/com_port.h"
#include "link/event_pump.h"
#include "sim/scheduler.h"

namespace tarvo {

class PacedPump : public EventPump {
public:
    // `timers` is the simulated world's own pump, whose Timer1 lives on the virtual clock;
    // `hostPort` is the host's end of the line, for the bytes that end a wait.
    PacedPump(sim::Scheduler& scheduler, EventPump& timers, ComPort& hostPort, int wakeFd);

    void pumpOnce() override;
    void pumpPending() override { scheduler_.runDue(); }
    void startTimer(int milliseconds, std::function<void()> onExpiry) override {
        startFineTimer(std::chrono::milliseconds(milliseconds), std::move(onExpiry));
    }
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override;
    void stopTimer() override { timers_.stopTimer(); }
    // The virtual clock, which runs no faster than the wall clock here.
    std::chrono::nanoseconds now() const override { return timers_.now(); }

private:
    // Blocks until the wall clock reaches virtual time `when`; false when the wake descriptor
    // cut the wait short.
    bool waitUntil(sim::Time when);

    sim::Scheduler& scheduler_;
    EventPump& timers_;
    ComPort& hostPort_;
    int wakeFd_;
    std::chrono::steady_clock::time_point wallStart_;
    sim::Time virtualStart_;
    bool timerFired_ = false;
};

}  // namespace tarvo
