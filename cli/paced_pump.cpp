#include "cli/paced_pump.h"

#include <stdexcept>

#include "cli/stop_signal.h"
#include "platform/waits.h"

namespace tarvo {

PacedPump::PacedPump(sim::Scheduler& scheduler, EventPump& timers, ComPort& hostPort, int wakeFd)
    : scheduler_(scheduler),
      timers_(timers),
      hostPort_(hostPort),
      wakeFd_(wakeFd),
      wallStart_(std::chrono::steady_clock::now()),
      virtualStart_(scheduler.now()) {}

void PacedPump::startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) {
    timers_.startFineTimer(span, [this, onExpiry = std::move(onExpiry)] {
        timerFired_ = true;
        onExpiry();
    });
}

bool PacedPump::waitUntil(sim::Time when) {
    const auto due = wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      when - virtualStart_);
    for (;;) {
        const auto left = due - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return true;
        }
        // On Windows the sleep does not end for a stop: the pump's caller sees it after the
        // chip's next event.
        if (SleepOrStop(std::chrono::duration_cast<std::chrono::nanoseconds>(left), wakeFd_) ==
            WaitOutcome::Stopped) {
            StopSignal::drainWakeFd();
            return false;
        }
    }
}

void PacedPump::pumpOnce() {
    timerFired_ = false;
    for (;;) {
        const auto next = scheduler_.nextTime();
        if (!next) {
            throw std::logic_error("a wait with nothing left to happen: no byte, no timer");
        }
        if (!waitUntil(*next)) {
            return;  // a Ctrl-C: the caller looks at the stop request
        }
        scheduler_.runNext();
        // A wait only pumps while no received byte is waiting, so one now has just arrived.
        if (timerFired_ || hostPort_.byteWaiting()) {
            return;
        }
    }
}

}  // namespace tarvo
