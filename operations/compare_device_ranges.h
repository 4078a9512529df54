#pragma once
// Blank check and Verify from the buffer: every block of the device's flash and vector ranges
// asked for in turn, each byte judged as it arrives.

#include <optional>
#include <string>

#include "link/session.h"
#include "operations/operations.h"
#include "operations/range_request.h"

namespace tarvo {

// A byte `judge` turns down ends the run with `mismatchText` and its address ("Device Not Blank
// Address : $F61F") as `mismatchResult`; a failed exchange or a wrong sum ends it as the link
// reports them. Returns how a run that ended ended; nothing when every block passed.
std::optional<RunResult> CompareDeviceRanges(Session& session, const ByteJudge& judge,
                                             const std::string& mismatchText,
                                             RunResult mismatchResult);

}  // namespace tarvo
