#pragma once
// One programmer session: the program state and the three seams an operation runs against
// (port and pump through the target link, and the operator panel). The window, the command
// line and the tests each build one; every operation is a plain function of it.
//
// Building a session wires the link's hooks to the panel: the stop question, the closed port's
// box and the gauge step are worded here, never in link/.

#include "link/resident_images.h"
#include "link/target_link.h"
#include "operations/operator_panel.h"

namespace tarvo {

inline constexpr const char* kComportNotFoundText = "Comport Not Found";
inline constexpr const char* kStopQuestionText = "Do you want to Stop Command..?";

// The progress gauge as the core keeps it; every change is shown through the panel.
struct GaugeState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

// A job served in one power cycle by the resident routine (tarvo-cli --session): what stays
// true between its operations.
struct ResidentState {
    bool enabled = false;  // the operations run on the resident routine
    bool running = false;  // the target is powered and the routine waits for a request
    // This power-on's security check passed, so the CPU reads the real flash. A failed one
    // (an erase opens with the blank code) holds until the next power-on.
    bool securityPassed = false;
    ResidentOverlay loaded = ResidentOverlay::None;
};

struct Session : TargetLink {
    Session(ProgramState& state, ComPort& port, EventPump& pump, OperatorPanel& panel);
    // The hooks point at this session's own panel and gauge.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    OperatorPanel& panel;
    GaugeState gauge{};
    // Set once a port has reported that it cannot drive DTR/RTS, so the operator is told once.
    bool modemLinesWarned = false;
    ResidentState resident{};
};

}  // namespace tarvo
