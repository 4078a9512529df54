#pragma once
// Which steps of a conversation a sweep tries. In the ordinary suite: every step of the opening
// (the security code, the loading and the start, where each byte has a role of its own), the
// first and the last block of the routine's work, and a fixed sample in between that reaches
// every place within a block. TARVO_FULL_SWEEP=1 tries every step: the test command sets it for
// the ordinary build, and scripts/sweep for the long run under the sanitizers. A session's
// second run is swept alone, at either depth as the sample has it: its opening (the code checked
// on the chip) whole, its routine's work, the requests a first run's configuration sweeps whole,
// in part.

#include <cstddef>
#include <string>

#include "tests/reliability/conversation.h"

namespace tarvo::reliability {

class SweepPlan {
public:
    enum class Depth { Sample, Full };

    // From TARVO_FULL_SWEEP.
    static SweepPlan FromEnvironment();
    explicit SweepPlan(Depth depth) : depth_(depth) {}

    Depth depth() const { return depth_; }
    bool full() const { return depth_ == Depth::Full; }
    const char* name() const;

    // Whether step `index` of `conversation` is tried.
    bool tries(const Conversation& conversation, std::size_t index) const;

private:
    Depth depth_;
};

}  // namespace tarvo::reliability
