#pragma once
// The walks Blank check, Verify from the buffer and Read share: every block of the device's
// flash and vector ranges in turn, through the session's routine host. Read asks for each
// block's bytes and hands each to a judge as it arrives; Blank check and Verify ask the host
// to check each block (which it may gather with the next ones and check at once).

#include <optional>
#include <string>

#include "image/image_buffer.h"
#include "link/range_request.h"
#include "operations/device_ranges.h"
#include "operations/operations.h"
#include "operations/routine_host.h"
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
// byte). The host's finishChecks ends the walk, as it ends a check's. Returns how a run that
// ended ended; nothing when every block passed.
std::optional<RunResult> WalkDeviceRanges(Session& session, const ByteJudge& judge,
                                          const std::optional<RejectedByte>& rejected);

// Every block checked by the session's host, then its finishChecks; each answer ends the run as
// WalkDeviceRanges ends it, a failing byte as `rejected` says: scanned for a byte that is not
// $FF, or compared with `image`.
std::optional<RunResult> ScanDeviceBlocks(Session& session, const RejectedByte& rejected);
std::optional<RunResult> CompareDeviceBlocks(Session& session, const ImageBuffer& image,
                                             const RejectedByte& rejected);

}  // namespace tarvo
