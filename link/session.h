#pragma once
// One programmer session: the program state and the three seams an operation runs against.
// The window, the command line and the tests each build one; every operation is a plain
// function of it.

#include "image/program_state.h"
#include "link/com_port.h"
#include "link/event_pump.h"
#include "link/line_timing.h"
#include "link/operator_panel.h"

namespace tarvo {

// The progress gauge as the core keeps it; every change is shown through the panel.
struct GaugeState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

struct Session {
    ProgramState& state;
    ComPort& port;
    EventPump& pump;
    OperatorPanel& panel;
    GaugeState gauge{};
    // Who listens on the line and how long it must stay idle before the next byte.
    LineTiming line{};
    // Set once a port has reported that it cannot drive DTR/RTS, so the operator is told once.
    bool modemLinesWarned = false;
};

}  // namespace tarvo
