#pragma once
// The run start and run end that frame every operation, the two reports of a failed exchange
// and the caption reset. Every path out of an operation passes through AfterRun exactly once,
// so the target is always left unpowered and the window unlocked.

#include "link/echo_exchange.h"
#include "link/session.h"

namespace tarvo {

inline constexpr const char* kInitialDeviceWaitingText = "Initial Device Waiting....";
inline constexpr const char* kSecurityCodeLoadingText = "Security Code Loading....";
inline constexpr const char* kUserStopText = "User Stop Command Abort....";
inline constexpr const char* kDeviceNotResponseText = "Device Not Response";
inline constexpr const char* kCommunicationErrorText = "Communication Error!";

// Locks the window, power-cycles the target into its monitor and flushes the port.
void BeforeRun(Session& session);
// Unlocks the window, powers the target off, clears Busy and the stop request.
void AfterRun(Session& session);
// A byte that did not come (or a confirmed stop), then the run end.
void ErrorEcho(Session& session);
// A byte that came wrong (or a confirmed stop), then the run end.
void ErrorRead(Session& session);
// All six button captions black.
void ClearColor(Session& session);

// The report that belongs to a failed exchange: ErrorEcho or ErrorRead.
void ReportExchangeFailure(Session& session, Exchange failure);

}  // namespace tarvo
