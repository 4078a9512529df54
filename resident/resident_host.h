#pragma once
// The host of a job served in one power cycle by the resident routine (tarvo-cli --session):
// the first operation power-cycles and starts the routine, every later one finds it running
// and loads only its overlay (resident_opening.h). Blank check and Verify are computed by the
// chip (on_chip_checks.h): the scans and compares the operations ask for are gathered into
// contiguous runs of up to kMostBytesPerChipRequest bytes, each checked at once.

#include <memory>

#include "operations/routine_host.h"

namespace tarvo {

// The host that Session::host is set to for such a job.
std::unique_ptr<RoutineHost> MakeResidentHost();

}  // namespace tarvo
