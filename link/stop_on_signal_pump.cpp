#include "link/stop_on_signal_pump.h"

#include "link/byte_link.h"

namespace tarvo {

StopOnSignalPump::StopOnSignalPump(EventPump& inner, std::function<bool()> stopPressed)
    : inner_(inner), stopPressed_(std::move(stopPressed)) {}

void StopOnSignalPump::pumpOnce() {
    inner_.pumpOnce();
    applyStop();
}

void StopOnSignalPump::pumpPending() {
    inner_.pumpPending();
    applyStop();
}

void StopOnSignalPump::startTimer(int milliseconds, std::function<void()> onExpiry) {
    inner_.startTimer(milliseconds, std::move(onExpiry));
}

void StopOnSignalPump::stopTimer() {
    inner_.stopTimer();
}

void StopOnSignalPump::applyStop() {
    if (link_ == nullptr || !stopPressed_()) {
        return;
    }
    const ProgramState& state = link_->state;
    // The run start clears a stop raised during its power cycle (the window's operator would
    // click again); Ctrl-C stays pressed, so it is raised again until the run has taken it.
    if (state.Busy && !state.StopRequested && !state.UserAborted) {
        PowerOffClick(*link_);
    }
}

}  // namespace tarvo
