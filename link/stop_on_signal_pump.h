#pragma once
// An event pump that turns a stop signal (Ctrl-C, SIGTERM, SIGHUP) into the "Stop Run" click.
// After each pump of the pump it wraps, a pending stop becomes PowerOffClick(), so the running
// operation asks its stop question (which the panel answers Yes) and ends through its own run
// end, leaving the target unpowered. The command line and the window both use it.

#include <functional>

#include "link/event_pump.h"
#include "link/target_link.h"

namespace tarvo {

class StopOnSignalPump : public EventPump {
public:
    StopOnSignalPump(EventPump& inner, std::function<bool()> stopPressed);

    // The link the stop applies to; built after this pump, since it holds the pump.
    void attach(TargetLink& link) { link_ = &link; }

    void pumpOnce() override;
    void pumpPending() override;
    void startTimer(int milliseconds, std::function<void()> onExpiry) override;
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override {
        inner_.startFineTimer(span, std::move(onExpiry));
    }
    void stopTimer() override;
    std::chrono::nanoseconds now() const override { return inner_.now(); }

private:
    void applyStop();

    EventPump& inner_;
    std::function<bool()> stopPressed_;
    TargetLink* link_ = nullptr;
};

}  // namespace tarvo
