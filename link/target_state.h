#pragma once
// The target as the host knows it, in one value: unpowered, in its monitor, running one of the
// three RAM routines, or running the resident routine with what its overlay space holds and
// whether this power-on's security check passed. The run frame and the routine loader set it
// where the conversation changes it; who listens on the line follows from it.

#include <variant>

#include "image/program_state.h"
#include "link/line_speed.h"
#include "link/line_timing.h"
#include "link/resident_images.h"

namespace tarvo {

// The routines the monitor's RUN can start.
enum class RamRoutine { Erase, Read, Program, Resident };

struct TargetUnpowered {};
struct TargetInMonitor {};
// One of the three routines of a run of its own (never RamRoutine::Resident).
struct TargetRunsRoutine {
    RamRoutine routine = RamRoutine::Read;
};
// The resident routine waits for a request (tarvo-cli --session).
struct TargetRunsResident {
    ResidentOverlay loaded = ResidentOverlay::None;
    // This power-on's security check passed, so the CPU reads the real flash. A failed one
    // (an erase opens with the blank code) holds until the next power-on.
    bool securityPassed = false;
    // The line's speed: above 9600 the fast line's server of program blocks or its page
    // reader (fast_line.h) runs in the resident part's place and serves nothing else.
    unsigned lineBaud = kMonitorBaud;
    // The code the operation now served opened with: a power cycle during it sends it again.
    SecurityBytes openedWith{};
};

using TargetState =
    std::variant<TargetUnpowered, TargetInMonitor, TargetRunsRoutine, TargetRunsResident>;

// Who takes the host's next byte in `state`.
LineListener ListenerOf(const TargetState& state);

// Whether the routine running now serves the next run too: the resident routine does, so that
// run finds the target powered and skips the power cycle. A run of its own ends unpowered.
bool KeptBetweenRuns(const TargetState& state);

}  // namespace tarvo
