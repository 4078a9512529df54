#pragma once
// The opening every operation shares after its run start: the security code with the break
// byte and (except for Erase) the security status, then its RAM routine loaded and started.
// Each returns nothing when the step passed, or how the run ended when it did not.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/program_state.h"
#include "link/resident_images.h"
#include "operations/operations.h"
#include "operations/session.h"

namespace tarvo {

// Sends `code` and reads the break. With `refusedText` the security status is then checked,
// and a refusal ends the run with that text.
std::optional<RunResult> PassSecurity(Session& session, const SecurityBytes& code,
                                      const char* refusedText);

// Gauge 0..(load commands), "<name> Command Loading....", the load, "...Complete",
// "<name> Command Running....", then the start. From here on the routine echoes nothing.
std::optional<RunResult> LoadAndStartRoutine(Session& session, const std::string& name,
                                             std::span<const std::uint8_t> image);

// PassSecurity and LoadAndStartRoutine with `routine`; in a session served by the resident
// routine, OpenResident with `overlay` instead (resident_opening.h).
std::optional<RunResult> OpenOperation(Session& session, const SecurityBytes& code,
                                       const char* refusedText, const std::string& name,
                                       std::span<const std::uint8_t> routine,
                                       ResidentOverlay overlay);

}  // namespace tarvo
