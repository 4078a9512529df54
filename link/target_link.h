#pragma once
// What the byte exchange runs on: the run flags of the program state, the serial port, the
// event pump and the line's timing. The link moves bytes and says what happened; it shows the
// operator nothing. The few things it cannot decide alone it hands to the hooks, which whoever
// runs it (operations/, for a run) words for the operator.

#include <functional>
#include <vector>

#include "image/program_state.h"
#include "link/com_port.h"
#include "link/event_pump.h"
#include "link/line_observer.h"
#include "link/line_speed.h"
#include "link/line_timing.h"
#include "link/target_state.h"

namespace tarvo {

struct LinkHooks {
    // A wait saw a raised stop request: true when the operator confirms the stop.
    std::function<bool()> confirmStop;
    // A byte found no open port and was not sent.
    std::function<void()> portNotOpen;
    // A byte that counts towards the progress gauge went out (before its echoes are read).
    std::function<void()> stepProgress;
};

struct TargetLink {
    ProgramState& state;
    ComPort& port;
    EventPump& pump;
    // The target's state, from which follows who listens on the line.
    TargetState target{};
    // How long the line must stay idle before the next byte.
    LineTiming line{};
    // The wait timer's one-shot run has expired (set from the pump's expiry, cleared by each
    // start of the timer).
    bool timerExpired = false;
    // A running routine's requests go out as one burst each (SendBurstWithEchoes) rather than
    // a byte per echo. Off by default: the monitor phase is one byte at a time either way.
    bool routineBursts = false;
    // The speed the operator chose for a routine that switches the line to its own
    // (tarvo-cli --line-speed with --session, Options > Line Speed): the resident routine's
    // host asks it of the routine once it runs. The monitor, and a routine of each run's own,
    // speak 9600 baud whatever it says.
    LineSpeedChoice lineSpeed{};
    LinkHooks hooks{};
    // Who watches the conversation beside the port (line_observer.h); none but for a trace.
    std::vector<LineObserver*> observers{};
};

}  // namespace tarvo
