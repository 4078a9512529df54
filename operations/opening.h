#pragma once
// The opening every operation shares after its run start: the security code with the break
// byte and (except for Erase) the security status, then its RAM routine loaded and started.
// Each returns nothing when the step passed, or how the run ended when it did not.
// OpenOperation is what the operations call; the session's routine host decides what it sends.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/program_state.h"
#include "link/target_state.h"
#include "operations/operations.h"
#include "operations/routine_host.h"
#include "operations/session.h"

namespace tarvo {

// Sends `code` and reads the break. With `refusedText` the security status is then checked,
// and a refusal ends the run with that text.
std::optional<RunResult> PassSecurity(Session& session, const SecurityBytes& code,
                                      const char* refusedText);

// Gauge 0..(load commands), "<name> Command Loading....", the load, "...Complete",
// "<name> Command Running....", then the start of `routine`, whose bytes `image` are. From here
// on the routine echoes nothing.
std::optional<RunResult> LoadAndStartRoutine(Session& session, const std::string& name,
                                             std::span<const std::uint8_t> image,
                                             RamRoutine routine);

// The session's routine host opens for `opening` (RoutineHost::open).
std::optional<RunResult> OpenOperation(Session& session, const Opening& opening);

}  // namespace tarvo
