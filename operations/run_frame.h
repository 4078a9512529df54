#pragma once
// The run start and run end that frame every operation, the caption reset, and the endings of
// a run. Every path out of an operation passes through AfterRun or AfterSuccessfulRun exactly
// once, so the window is always unlocked, and the target is left unpowered unless a session
// keeps its resident routine running for the job's next operation.

#include "link/echo_exchange.h"
#include "operations/session.h"

namespace tarvo {

inline constexpr const char* kInitialDeviceWaitingText = "Initial Device Waiting....";
inline constexpr const char* kSecurityCodeLoadingText = "Security Code Loading....";

// Locks the window, power-cycles the target into its monitor and flushes the port. A target
// whose resident routine still runs is not power-cycled: the operation goes on with it.
void BeforeRun(Session& session);
// The power cycle alone: off, on, the monitor waiting for the security code.
void PowerCycleIntoMonitor(Session& session);
// Unlocks the window, powers the target off, clears Busy and the stop request.
void AfterRun(Session& session);
// AfterRun, but a target whose resident routine runs stays powered for the next operation.
void AfterSuccessfulRun(Session& session);
// Powers off a target that a session left running, as AfterRun does; nothing when none runs.
void EndResidentPowerCycle(Session& session);
// All six button captions black.
void ClearColor(Session& session);

}  // namespace tarvo
