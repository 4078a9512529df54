#pragma once
// The run start and run end that frame every operation, the caption reset, and the endings of
// a run. Every path out of an operation passes through AfterRun exactly once, so the target is
// always left unpowered and the window unlocked.

#include "link/echo_exchange.h"
#include "operations/session.h"

namespace tarvo {

inline constexpr const char* kInitialDeviceWaitingText = "Initial Device Waiting....";
inline constexpr const char* kSecurityCodeLoadingText = "Security Code Loading....";

// Locks the window, power-cycles the target into its monitor and flushes the port.
void BeforeRun(Session& session);
// Unlocks the window, powers the target off, clears Busy and the stop request.
void AfterRun(Session& session);
// All six button captions black.
void ClearColor(Session& session);

}  // namespace tarvo
