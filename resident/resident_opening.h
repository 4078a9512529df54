#pragma once
// The opening of an operation in a job served by the resident routine (tarvo-cli --session).
//
// The job's first operation opens as a run of its own does: the power cycle, the code and the
// break, then the security status (read for Erase too, since whether this power-on's check
// passed decides what the later operations can read), then the resident routine instead of the
// operation's own. A later operation finds the routine running and asks the chip itself what a
// power-on would have checked: the eight bytes at $FFF6..$FFFD, compared here with the code
// the operation would send, so a refusal is the same refusal. Only when this power-on's check
// failed and the operation must read the flash is the target power-cycled again. Either way
// the operation's overlay is loaded last.

#include <optional>
#include <string>

#include "image/program_state.h"
#include "link/echo_exchange.h"
#include "link/resident_images.h"
#include "operations/operations.h"
#include "operations/session.h"

namespace tarvo {

// `code` and `refusedText` as for PassSecurity; `name` for "<name> Command Loading....".
std::optional<RunResult> OpenResident(Session& session, const SecurityBytes& code,
                                      const char* refusedText, const std::string& name,
                                      ResidentOverlay overlay);

// The session opened again during an operation, after a request whose echo failed or whose
// answer is missing: the chip may hold part of that request in GETBYTE, and only a power cycle
// gets it out. The code the operation opened with, the status, the resident routine and the
// overlay that was in place, as the job's first operation opens, without its texts; the gauge
// as it was. A check that fails now though this job's earlier one passed is a WrongByte: the
// chip is no longer the one the job opened.
Exchange OpenAgain(Session& session);

// What the running resident routine's overlay space holds, as the target's state keeps it.
ResidentOverlay& LoadedOverlay(Session& session);

}  // namespace tarvo
