#pragma once
// The requests to the resident routine that are sent once more when they fail, and how. How
// depends on what the chip may still be doing.
//
// An answer that came whole but failed its own check (a read's sum that does not fit its
// bytes, a blank check's check byte that does not fit its address, or an address outside the
// range scanned, or a $06 that came as another byte): the routine has sent every byte of it
// and is back in its request loop, so the same request finds it as the first one did. Before
// the resend the line must stay quiet for kQuietBeforeResendMs: a byte within it says the chip
// is still answering (it took another request than the host made), and the first failure
// stands (-v says so). A CRC has no check of its own to fail: a changed one reads as a range
// that differs, and the narrowing (on_chip_checks.h) asks again, part by part, and decides by
// the bytes read.
//
// A request whose echo failed, or whose answer is missing: nothing tells the host what the chip
// took. A byte it missed leaves it short of the request in GETBYTE, which has no time-out, and
// a changed one may make a load or a program block of a command, so any byte sent into it
// could complete the old request, or program the flash. Only a power cycle gets the chip out
// of that: the session is opened again (OpenAgain) and the request sent once more there. A
// stop the operator confirmed is no failure to resend. A job spends at most
// kMostResendPowerCycles power cycles so; past them the failure stands and -v says so.
//
// Every request the host makes of the resident routine at 9600, and what a failure of it does:
// - An overlay load ($80 + N, the code, $06), at each operation's opening, at each change of
//   check (on_chip_checks.h) and after the fast line's way back: LoadOnResident, both ways (a
//   load changes only the overlay space, which the resend writes whole again). The loads inside
//   OpenAgain are part of the power cycle and end the run when they fail.
// - The code check of a later operation's opening (its read overlay's load and the read of
//   $FFF6..$FFFD): a power cycle, whose own check replaces it (resident_opening.h); it counts
//   against the same cap.
// - The erase ($00 at the key, $06): EraseOnResident, both ways; a second erase leaves the
//   flash as the first did.
// - A program block ($01..$20, its data, $06): ProgramOnResident, after a power cycle when an
//   echo or the answer did not come, and only while the row's high-voltage time allows another
//   pass (fast_line_blocks.h keeps the count per row, shared with the fast line's blocks). An
//   echo that came back changed is not resent: the chip may have taken the changed byte and
//   programmed it, and a second pass can only clear more bits. A whole answer other than $06
//   is the program error it always was.
// - A range read, a blank check, a CRC (a run of the read, blank check or CRC overlay):
//   ReadRangeOnResident, ScanOnResident, CrcOnResident, as above (a CRC only after a power
//   cycle).
// - The fast line's switch (the server's load and start at 9600) and its way back through the
//   monitor: not resent here; a switch whose handshake or probe fails falls back to 9600
//   (fast_line_blocks.h), and a failure at 9600 within them ends the run.
//
// A second failure ends the run as the first would have. Every resend says what was sent again
// and why, on -v (the panel's detail) and in the trace (the line's observers).

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/program_block.h"
#include "link/range_request.h"
#include "link/resident_images.h"
#include "operations/session.h"

namespace tarvo {

// Longer than an adapter's usual latency timer (16 ms), so that bytes still streaming from the
// chip have reached the host by its end.
inline constexpr int kQuietBeforeResendMs = 100;

// Each such power cycle costs about 5.8 s (the byte time-out, 3.5 s of power waits, the
// opening), so three add more than the whole JK3 job takes at 9600 (13.6 s). A line that fails
// once in a while needs one or two; one that fails at every power-on would otherwise power-cycle
// the target once per request, over a hundred times in a read of a JK3's flash.
inline constexpr int kMostResendPowerCycles = 3;

// How -v ends a program block that is not sent again because of its row's budget.
inline constexpr const char* kNotSentAgainForHighVoltage =
    ", not sent again: its row's high-voltage time would pass 4 ms";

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

// `overlay` loaded unless it is in place already; sent once more as above, `lost` as for a read.
Exchange LoadOnResident(Session& session, ResidentOverlay overlay,
                        LostRead lost = LostRead::OpenAgain);

// The erase overlay, loaded already, run at its key, and its $06; sent once more as above.
Exchange EraseOnResident(Session& session);

// One block at 9600 through the program overlay, loaded already; sent once more after a power
// cycle when an echo or the answer did not come and `spendPass` (which counts the pass when it
// allows it) says the row may take another.
ProgramReply ProgramOnResident(Session& session, std::uint16_t start,
                               std::span<const std::uint8_t> data,
                               const std::function<bool()>& spendPass);

// Whether the job may still power-cycle the target to send the request `what` names once more
// (counted when it may); -v says when it may not.
bool SpendResendPowerCycle(Session& session, const std::string& what);

// Why a request whose echo failed or whose answer is missing failed, for -v and the trace.
std::string LostRequestWhy(Exchange failure);

// `what` on -v and in the trace.
void TellSentAgain(Session& session, const std::string& what);

}  // namespace tarvo
