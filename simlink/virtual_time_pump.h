#pragma once
// The event pump of the simulated world: a wait jumps the virtual clock straight to the next
// thing the host can notice (a byte arriving, Timer1 firing, a scripted operator action), so a
// 1500 ms time-out costs no real time.

#include <functional>

#include "link/event_pump.h"
#include "sim/scheduler.h"

namespace tarvo {

class VirtualTimePump final : public EventPump {
public:
    explicit VirtualTimePump(sim::Scheduler& scheduler) : scheduler_(scheduler) {}

    // Runs the simulation until something the host can notice has happened. Throws
    // std::logic_error when nothing is left that could ever happen (no byte on its way, no
    // timer, no scripted action), or when 100 s of virtual time pass without anything for
    // the host: a wait that can never end is a fault in the caller, and must not hang a test.
    void pumpOnce() override;
    // Runs what is due now, without moving the clock.
    void pumpPending() override { scheduler_.runDue(); }

    void startTimer(int milliseconds, std::function<void()> onExpiry) override {
        startFineTimer(std::chrono::milliseconds(milliseconds), std::move(onExpiry));
    }
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override;
    void stopTimer() override;
    std::chrono::nanoseconds now() const override { return scheduler_.now(); }
    bool timerRunning() const { return timer_ != 0; }

    // The host's side of the world tells the pump that the host has something to see.
    void noteHostEvent() { hostEvent_ = true; }

private:
    sim::Scheduler& scheduler_;
    sim::Scheduler::EventId timer_ = 0;
    bool hostEvent_ = false;
};

}  // namespace tarvo
