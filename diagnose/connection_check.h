#pragma once
// The connection check (`tarvo-cli diagnose`, Help > "Check connection..." in the window): the
// opening every operation shares, taken one step at a time with each step's bytes timed on the
// event pump's clock, so that a failure names its likely cause. It runs in the run frame of
// the operations (BeforeRun, the exchange, AfterRun), keeps the monitor's timing as they do, and
// leaves the target unpowered.

#include <optional>

#include "diagnose/diagnosis.h"
#include "diagnose/port_facts.h"
#include "operations/session.h"

namespace tarvo {

// Runs the check on the session's port, chosen (and opened, or not) by the caller, sending
// the session's SecurityCode. With `lineSpeeds` (tarvo-cli's --session) a last step finds the
// highest speed the resident routine's fast line holds (line_speed_check.h). Nothing when a run
// was already going on (Busy).
std::optional<Diagnosis> CheckConnection(Session& session, const PortFacts& facts,
                                         bool lineSpeeds = false);

}  // namespace tarvo
