#pragma once
// The connection check's last step with the resident routine (`tarvo-cli diagnose --session`):
// the routine started through the monitor, then at 57600, 38400 and 19200 baud in turn the
// fast line's server (link/fast_line.h) with its handshake and a short loop-back test, and the
// way back to 9600 after each. The step names the highest speed at which every byte came back
// right: the speed a job's `--line-speed auto` would keep. The session's line speed is the
// highest it tries (auto: 57600); at 9600 it only starts the routine.

#include "diagnose/diagnosis.h"
#include "operations/session.h"

namespace tarvo {

// For a target whose monitor has passed the security check; appends the step to `diagnosis`.
// False when the step failed (the routine did not start or did not come back, or a stop).
bool CheckLineSpeed(Session& session, Diagnosis& diagnosis);

}  // namespace tarvo
