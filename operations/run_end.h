#pragma once
// The ways an operation ends after its run start, each through exactly one run end. A failure
// that the operator's confirmed stop caused is reported as that stop; EndedByOperatorStop is
// the one place that decides it.

#include <string>

#include "link/echo_exchange.h"
#include "operations/operations.h"
#include "operations/operator_panel.h"
#include "operations/session.h"

namespace tarvo {

inline constexpr const char* kUserStopText = "User Stop Command Abort....";
inline constexpr const char* kDeviceNotResponseText = "Device Not Response";
inline constexpr const char* kCommunicationErrorText = "Communication Error!";

// Whether the exchange that just failed failed because the operator confirmed a stop.
bool EndedByOperatorStop(const Session& session);

// A byte that did not come (or a confirmed stop), then the run end.
RunResult ErrorEcho(Session& session);
// A byte that came wrong (or a confirmed stop), then the run end.
RunResult ErrorRead(Session& session);

// A failed exchange: ErrorRead for a wrong byte, else ErrorEcho.
RunResult EndWithExchangeFailure(Session& session, Exchange failure);

// A result message (not blank, verify or program error, refused code): the status line with
// `text`, the run end, then an error box with `text`. Every failure's box comes after the run
// end, so the target is unpowered while it is open.
RunResult EndWithMessage(Session& session, const std::string& text, RunResult result);

// A file problem: the run end, then an error box with `text`; the status line keeps its text.
RunResult EndWithFileError(Session& session, const std::string& text);

// A run that completed: the completion text in the status line and `button` lime green.
// Erase, Blank check, Program and Verify from the buffer and Verify from a file power the
// target off first and then say so; Read and Program from a file say so while the target is
// still powered and then power it off. Both orders are the operations' own, so both stay.
RunResult EndWithSuccessAfterPowerOff(Session& session, Button button, const std::string& text);
RunResult EndWithSuccessBeforePowerOff(Session& session, Button button, const std::string& text);

}  // namespace tarvo
