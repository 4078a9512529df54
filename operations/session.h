#pragma once
// One programmer session: the program state and the three seams an operation runs against
// (port and pump through the target link, and the operator panel). The window, the command
// line and the tests each build one; every operation is a plain function of it.
//
// Building a session wires the link's hooks to the panel: the stop question, the closed port's
// box and the gauge step are worded here, never in link/.

#include <memory>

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

class RoutineHost;

struct Session : TargetLink {
    Session(ProgramState& state, ComPort& port, EventPump& pump, OperatorPanel& panel);
    ~Session();
    // The hooks point at this session's own panel and gauge.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    OperatorPanel& panel;
    GaugeState gauge{};
    // Set once a port has reported that it cannot drive DTR/RTS, so the operator is told once.
    bool modemLinesWarned = false;
    // How the operations talk to the target's routines (routine_host.h), chosen once when the
    // session is set up: a routine of each run's own unless another host is set.
    std::unique_ptr<RoutineHost> host;
    // Power cycles this session has made to send a request to the resident routine once more
    // (resident/sent_again.h caps them).
    int resendPowerCycles = 0;
};

}  // namespace tarvo
