#include "simlink/real_time_runner.h"

namespace tarvo {

bool RealTimeRunner::runDue(Clock wall) {
    for (int n = 0; n < kBatch; ++n) {
        const auto next = scheduler_.nextTime();
        if (!next) {
            return false;
        }
        const sim::Time now = virtualAt(wall);
        if (*next > now) {
            if (!fast_ || *next - now >= kFastSkip) {
                return false;
            }
            offset_ += *next - now;
        }
        scheduler_.runNext();
    }
    return scheduler_.nextTime() && *scheduler_.nextTime() <= virtualAt(wall);
}

std::optional<RealTimeRunner::Clock> RealTimeRunner::untilNext(Clock wall) const {
    const auto next = scheduler_.nextTime();
    if (!next) {
        return std::nullopt;
    }
    const sim::Time now = virtualAt(wall);
    if (*next <= now || (fast_ && *next - now < kFastSkip)) {
        return Clock::zero();
    }
    return *next - now;
}

void RealTimeRunner::skipAhead(Clock wall, Clock duration) {
    offset_ += duration;
    catchUp(wall);
}

void RealTimeRunner::catchUp(Clock wall) {
    while (runDue(wall)) {
    }
    // The clock may already stand ahead of the wall (fast mode's skips are in the offset, and
    // an action may have run a little late); it never goes back.
    scheduler_.advanceTo(virtualAt(wall));
}

}  // namespace tarvo
