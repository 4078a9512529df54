#include "link/target_state.h"

namespace tarvo {

LineListener ListenerOf(const TargetState& state) {
    if (std::holds_alternative<TargetRunsResident>(state)) {
        return LineListener::ResidentRoutine;
    }
    if (std::holds_alternative<TargetRunsRoutine>(state)) {
        return LineListener::Routine;
    }
    return LineListener::Monitor;
}

bool KeptBetweenRuns(const TargetState& state) {
    return std::holds_alternative<TargetRunsResident>(state);
}

}  // namespace tarvo
