#pragma once
// The walk Blank check, Verify from the buffer and Read share: every block of the device's
// flash and vector ranges asked for in turn, each byte handed to a judge as it arrives; and
// the checks a session's resident routine makes over the same ranges on the chip.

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

// The same two ranges checked by the resident routine on the chip (on_chip_checks.h), in
// pieces of at most 4096 bytes, ending as WalkDeviceRanges ends: each scanned for a byte that
// is not $FF, or each compared with the buffer.
std::optional<RunResult> ScanDeviceRangesOnChip(Session& session, const RejectedByte& rejected);
std::optional<RunResult> CompareDeviceRangesOnChip(Session& session, const RejectedByte& rejected);

}  // namespace tarvo
