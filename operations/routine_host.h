#pragma once
// The way the operations talk to the target's RAM routines, chosen once when the session is set
// up (Session::host): each run with a routine of its own (per_run_host.h), or a whole job served
// in one power cycle by a routine that stays (tarvo-cli --session; its host has a folder of its
// own). Both offer the same primitives, so an operation is a short description over them and
// never asks which host it has.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/program_state.h"
#include "link/echo_exchange.h"
#include "link/program_block.h"
#include "link/range_request.h"
#include "operations/operations.h"

namespace tarvo {

struct Session;

// What an operation opens for.
enum class Task { Erase, Blank, Program, Verify, Read };

struct Opening {
    Task task;
    std::string name;  // "<name> Command Loading...."
    const SecurityBytes& code;
    // With a text the security status is checked, and a refusal ends the run with it; Erase
    // has none.
    const char* refusedText;
};

// How a range's check went, whoever made it: the exchange that failed, the first byte that is
// not what the check wants, or a range read whose 8-bit sum disagreed (`sumPast` is the
// address after the bytes that sum covered).
struct RangeCheck {
    Exchange exchange = Exchange::Ok;
    std::optional<std::uint16_t> firstFailing;
    bool checksumMatches = true;
    std::uint16_t sumPast = 0;

    bool passed() const { return exchange == Exchange::Ok && !firstFailing && checksumMatches; }
};

class RoutineHost {
public:
    virtual ~RoutineHost() = default;

    // The opening after the run start: the security code with the break, the status check when
    // `opening` has a refusal text, and what the task needs loaded and started. Nothing when
    // it passed, else how the run ended.
    virtual std::optional<RunResult> open(Session& session, const Opening& opening) = 0;
    // Asks the opened erase for the whole flash and takes the chip's $06 that says it is done.
    virtual Exchange erase(Session& session) = 0;
    // `count` (1..256) bytes from `first` on, each handed to `judge` as it arrives.
    virtual RangeReply readRange(Session& session, std::uint16_t first, int count,
                                 const ByteJudge& judge);
    // One block of 1..32 bytes programmed from `start` on.
    virtual ProgramReply programBlock(Session& session, std::uint16_t start,
                                      std::span<const std::uint8_t> data);
    // first..last (at most 256 bytes) checked for a byte that is not $FF.
    virtual RangeCheck blankScan(Session& session, std::uint16_t first, std::uint16_t last) = 0;
    // first.. compared with `expected` (1..256 bytes, not past $FFFF).
    virtual RangeCheck compareRange(Session& session, std::uint16_t first,
                                    std::span<const std::uint8_t> expected) = 0;
    // A host may gather the contiguous ranges of several scans or compares and check them at
    // once, answering for them at a later call: this checks what it still holds. Every walk of
    // scans or compares ends with it, and so does a Read's, where a host may prove what it
    // read (a failing byte is then one its judge turned down).
    virtual RangeCheck finishChecks(Session& session) = 0;
};

}  // namespace tarvo
