#include "simlink/virtual_time_pump.h"

#include <stdexcept>

namespace tarvo {
namespace {

// Far beyond any wait of the host's (the longest is 2.5 s) and still quick to reach when a
// routine spins on the core.
constexpr sim::Time kRunawayLimit = std::chrono::seconds(100);

}  // namespace

void VirtualTimePump::pumpOnce() {
    hostEvent_ = false;
    const sim::Time start = scheduler_.now();
    while (!hostEvent_) {
        if (!scheduler_.runNext()) {
            throw std::logic_error(
                "pumpOnce() would wait for ever: no byte is on its way, no timer runs and no "
                "action is scripted");
        }
        if (!hostEvent_ && scheduler_.now() - start > kRunawayLimit) {
            throw std::logic_error(
                "pumpOnce() ran 100 s of virtual time and nothing reached the host: the wait "
                "has no timer and the chip is busy for ever");
        }
    }
}

void VirtualTimePump::startFineTimer(std::chrono::nanoseconds span,
                                     std::function<void()> onExpiry) {
    stopTimer();
    timer_ = scheduler_.after(span, [this, onExpiry = std::move(onExpiry)] {
        timer_ = 0;
        hostEvent_ = true;
        onExpiry();
    });
}

void VirtualTimePump::stopTimer() {
    if (timer_ != 0) {
        scheduler_.cancel(timer_);
        timer_ = 0;
    }
}

}  // namespace tarvo
