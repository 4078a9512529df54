#pragma once
// The walk Blank check, Verify from the buffer and Read share: every block of the device's
// flash and vector ranges asked for in turn, each byte handed to a judge as it arrives.

#include <optional>
#include <string>

#include "operations/operations.h"
#include "operations/range_request.h"
#include "operations/session.h"

namespace tarvo {

// How a byte the judge turns down ends the run: `text` and its address ("Device Not Blank
// Address : $F61F"), as `result`.
struct RejectedByte {
    std::string text;
    RunResult result;
};

// A failed exchange or a wrong sum ends the run as the link reports them; a byte the judge
// turns down ends it as `rejected` says (a walk without one has a judge that takes every
// byte). Returns how a run that ended ended; nothing when every block passed.
std::optional<RunResult> WalkDeviceRanges(Session& session, const ByteJudge& judge,
                                          const std::optional<RejectedByte>& rejected);

}  // namespace tarvo
