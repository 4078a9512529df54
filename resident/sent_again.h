#pragma once
// The requests to the resident routine that are sent once more when their answer failed: a
// range read and a blank check whose answer came whole but failed its own check (a read's sum
// that does not fit its bytes, a blank check's check byte that does not fit its address, or an
// address outside the range scanned). The routine has sent every byte of such an answer and is
// back in its request loop, so the same request finds it as the first one did. Before the
// resend the line must stay quiet for kQuietBeforeResendMs: a byte within it says the chip is
// still answering (it took another range than the host asked for), and the first failure
// stands (-v says so). A second failure ends the run as the first would have.
//
// Never sent again: a request whose echo failed or whose answer is missing. The routine's
// GETBYTE has no time-out, and nothing tells the host what the chip took. A byte the chip
// missed leaves it short of the request, and a changed one may make a load or a program block
// of a command, so any byte sent now could complete the old request, or program the flash;
// only a power cycle gets the chip out of it. A CRC has no check of its own to fail: a changed
// one reads as a range that differs, and the narrowing (on_chip_checks.h) asks again, part by
// part, and decides by the bytes read.
//
// Every resend says what was sent again and why, on -v (the panel's detail) and in the trace
// (the line's observers).

#include <cstdint>
#include <string>

#include "link/range_request.h"
#include "operations/session.h"

namespace tarvo {

// Longer than an adapter's usual latency timer (16 ms), so that bytes still streaming from the
// chip have reached the host by its end.
inline constexpr int kQuietBeforeResendMs = 100;

// A range read from the read overlay, loaded already, as RequestRange makes it; sent once more
// as above, the gauge back where it was before the first.
RangeReply ReadRangeOnResident(Session& session, std::uint16_t first, int count,
                               const ByteJudge& judge);

// The blank check overlay, loaded already, run over first..last: `address` is the first byte
// that is not $FF, or last + 1. A failed answer is a WrongByte; it is asked for once more as
// above.
Exchange ScanOnResident(Session& session, std::uint16_t first, std::uint16_t last,
                        std::uint16_t& address);

// `what` on -v and in the trace.
void TellSentAgain(Session& session, const std::string& what);

}  // namespace tarvo
