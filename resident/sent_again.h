#pragma once
// The requests to the resident routine that are sent once more when they fail: a range read,
// a blank check and a CRC, none of which changes the chip. How depends on what the chip may
// still be doing.
//
// An answer that came whole but failed its own check (a read's sum that does not fit its
// bytes, a blank check's check byte that does not fit its address, or an address outside the
// range scanned): the routine has sent every byte of it and is back in its request loop, so
// the same request finds it as the first one did. Before the resend the line must stay quiet
// for kQuietBeforeResendMs: a byte within it says the chip is still answering (it took another
// range than the host asked for), and the first failure stands (-v says so). A CRC has no
// check of its own to fail: a changed one reads as a range that differs, and the narrowing
// (on_chip_checks.h) asks again, part by part, and decides by the bytes read.
//
// A request whose echo failed, or whose answer is missing: nothing tells the host what the chip
// took. A byte it missed leaves it short of the request in GETBYTE, which has no time-out, and
// a changed one may make a load or a program block of a command, so any byte sent into it
// could complete the old request, or program the flash. Only a power cycle gets the chip out
// of that: the session is opened again (OpenAgain) and the request sent once more there. A
// stop the operator confirmed is no failure to resend.
//
// A second failure ends the run as the first would have. Every resend says what was sent again
// and why, on -v (the panel's detail) and in the trace (the line's observers).

#include <cstdint>
#include <string>

#include "link/range_request.h"
#include "operations/session.h"

namespace tarvo {

// Longer than an adapter's usual latency timer (16 ms), so that bytes still streaming from the
// chip have reached the host by its end.
inline constexpr int kQuietBeforeResendMs = 100;

// What a read whose echo failed or whose answer is missing does: the session opened again and
// the read sent once more, or the failure handed back (the code check of a later operation's
// opening, which a power-on's own check replaces).
enum class LostRead { OpenAgain, HandBack };

// A range read from the read overlay, loaded already, as RequestRange makes it; sent once more
// as above, the gauge back where it was before the first.
RangeReply ReadRangeOnResident(Session& session, std::uint16_t first, int count,
                               const ByteJudge& judge, LostRead lost = LostRead::OpenAgain);

// The blank check overlay, loaded already, run over first..last: `address` is the first byte
// that is not $FF, or last + 1. A failed answer is a WrongByte; sent once more as above.
Exchange ScanOnResident(Session& session, std::uint16_t first, std::uint16_t last,
                        std::uint16_t& address);

// The CRC overlay, loaded already, run over first..last: its CRC-32. Sent once more after a
// power cycle as above when its echo failed or its answer is missing.
Exchange CrcOnResident(Session& session, std::uint16_t first, std::uint16_t last,
                       std::uint32_t& crc);

// Why a request whose echo failed or whose answer is missing failed, for -v and the trace.
std::string LostRequestWhy(Exchange failure);

// `what` on -v and in the trace.
void TellSentAgain(Session& session, const std::string& what);

}  // namespace tarvo
