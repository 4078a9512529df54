#pragma once
// What every swept run must leave behind: the report its outcome calls for, exactly one run
// end, and the state its operation promises (the image buffer, the file name, FileLoaded, the
// security code and the chip's flash).

#include <string>

#include "operations/operations.h"
#include "tests/reliability/conversation.h"
#include "tests/reliability/sweep_bench.h"

namespace tarvo::reliability {

// The status line, the error box or none, the button's caption and the run's result.
void ExpectReport(SweepBench& sweep, RunResult result, const Outcome& outcome);

// The window locked and unlocked once, the target unpowered, Busy and the stop request clear.
void ExpectOneRunEnd(SweepBench& sweep);

// The buffer, file name, FileLoaded and code as the operation's failure table has them, and a
// chip that holds nothing the run did not mean to put there.
void ExpectStateLeft(SweepBench& sweep, const Outcome& outcome);

// All three.
void ExpectRunEndedAs(SweepBench& sweep, RunResult result, const Outcome& outcome);

}  // namespace tarvo::reliability
