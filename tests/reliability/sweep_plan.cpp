#include "tests/reliability/sweep_plan.h"

#include <cstdlib>
#include <cstring>

namespace tarvo::reliability {
namespace {

// The steps of the routine's first block: up to its first reply that ends a block.
bool EndsABlock(Role role) {
    return role == Role::RangeSum || role == Role::ProgramAck || role == Role::EraseAck ||
           role == Role::BlankSum || role == Role::CrcLow;
}

std::size_t FirstBlockEnd(const Conversation& conversation) {
    for (std::size_t i = conversation.routineStart; i < conversation.steps.size(); ++i) {
        if (EndsABlock(conversation.steps[i].role)) {
            return i;
        }
    }
    return conversation.steps.size();
}

std::size_t LastBlockStart(const Conversation& conversation) {
    const auto& steps = conversation.steps;
    for (std::size_t i = steps.size() - 1; i > conversation.routineStart; --i) {
        if (EndsABlock(steps[i - 1].role)) {
            return i;
        }
    }
    return conversation.routineStart;
}

}  // namespace

SweepPlan SweepPlan::FromEnvironment() {
    const char* full = std::getenv("TARVO_FULL_SWEEP");
    if (full != nullptr && std::strcmp(full, "1") == 0) {
        return SweepPlan(Depth::Full);
    }
    return SweepPlan(Depth::Sample);
}

const char* SweepPlan::name() const {
    switch (depth_) {
        case Depth::Sample:
            return "sample";
        case Depth::Full:
            return "full sweep";
    }
    return "";
}

bool SweepPlan::tries(const Conversation& conversation, std::size_t index) const {
    // A session's first run, before the run swept, has configurations of its own. A second
    // run's work sends the requests a first run's does, which those configurations sweep
    // whole: here only its opening is, at either depth.
    if (index < conversation.sweptFrom) {
        return false;
    }
    if (depth_ == Depth::Full && conversation.sweptFrom == 0) {
        return true;
    }
    const std::size_t opening = conversation.routineStart;
    if (index < opening || index <= FirstBlockEnd(conversation) ||
        index >= LastBlockStart(conversation)) {
        return true;
    }
    // A stride prime to every block length (5 + 16, 5 + 32, 32 + 1, ...), so that the sample
    // lands on every place within a block somewhere along the walk.
    return (index - opening) % 53 == 0;
}

}  // namespace tarvo::reliability
