#pragma once
// Drives the virtual clock from a wall clock, for a chip that real serial-port code talks to.
//
// Paced, virtual time is wall time: every frame takes its real 1/960 s. Fast, short gaps (a
// frame, an instruction slice, a normal erase) are skipped at once, so bytes go through as fast
// as the terminal carries them, while long ones (a slow erase, a chip gone silent) are still
// waited out in real time, so a host's time-outs see them as they would on the wire.

#include <chrono>
#include <optional>

#include "sim/scheduler.h"

namespace tarvo {

class RealTimeRunner {
public:
    using Clock = std::chrono::nanoseconds;  // wall time since the runner started

    // Gaps shorter than this are skipped in fast mode.
    static constexpr Clock kFastSkip = std::chrono::milliseconds(5);
    // Actions run per call before the caller gets to look at its terminal again.
    static constexpr int kBatch = 4096;

    RealTimeRunner(sim::Scheduler& scheduler, bool fast) : scheduler_(scheduler), fast_(fast) {}

    // Runs what is due at `wall`. True when it stopped at the batch limit with more due.
    bool runDue(Clock wall);
    // How long after `wall` the next action falls due; nullopt when nothing is queued.
    std::optional<Clock> untilNext(Clock wall) const;
    // Runs what is due and brings the virtual clock up to `wall`, so that a byte arriving from
    // outside begins at the right moment.
    void catchUp(Clock wall);

    // Lets the virtual clock jump `duration` ahead of the wall clock at once (the chip's
    // power-on start-up, which a host over a terminal should not have to wait out), running
    // what falls due on the way.
    void skipAhead(Clock wall, Clock duration);

    sim::Time virtualAt(Clock wall) const { return wall + offset_; }

private:
    sim::Scheduler& scheduler_;
    bool fast_;
    Clock offset_{0};  // how far fast mode has skipped ahead of the wall clock
};

}  // namespace tarvo
