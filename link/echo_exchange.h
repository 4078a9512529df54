#pragma once
// The echo convention. The target's serial line is one wire: every byte the host sends comes
// back as the line's own echo, and while the monitor is in command the monitor echoes it once
// more. A running RAM routine does not echo, so its bytes come back once.

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/target_link.h"

namespace tarvo {

// How one exchange went. Each failure has its report: NoByte goes to ErrorEcho (nothing came
// in time, or the operator stopped), WrongByte to ErrorRead.
enum class Exchange { Ok, NoByte, WrongByte };

enum class Echoes { Routine = 1, Monitor = 2 };

// Whether sending a byte also steps the progress gauge (between the send and its echoes).
enum class GaugeStep { No, Yes };

// How long an echo or an answer is waited for: the byte time-out while the line speaks 9600,
// kFastAnswerWithinMs while the resident routine's fast line runs (link.target's lineBaud, set
// at the switch and at the way back). At the fast speed an echo is in within a frame and an
// adapter's latency: a byte the server missed leaves it waiting until its silence ends in the
// monitor's break, and a host still listening at the fast speed then would take that break,
// sent at 9600, for the echo, and the way back would wait for a break that has come and gone.
// Every exchange below takes its wait from here, a byte per echo or a burst alike.
int ReplyWithinMs(const TargetLink& link);

// PRGRNGE takes under 1 ms for 16 bytes and the answer's frame well under that; a USB
// adapter's latency timer may hold it 16 ms more. An echo or answer at the fast speed not in
// within this long is missing; it is still shorter than the fast line's server's silence
// (SILENCE_MS, 214 ms).
inline constexpr int kFastAnswerWithinMs = 100;

// One byte the target itself sends, read once within ReplyWithinMs.
Exchange ReceiveByte(TargetLink& link, std::uint8_t& value);
// One byte that must read `expected`.
Exchange ExpectByte(TargetLink& link, std::uint8_t expected);
// Sends `value` and checks each copy of it that comes back.
Exchange SendWithEcho(TargetLink& link, std::uint8_t value, Echoes echoes,
                      GaugeStep step = GaugeStep::No);

// What a burst's missing echo does (a changed one always cuts the power).
enum class MissingEcho {
    CutsPower,
    // Only the port's output is dropped, and NoByte returned with the target powered: for a
    // request the routine serves only once all of its bytes came, which then waits for the
    // rest and ends that wait by itself (the fast line's block and its server's silence).
    // A stop the operator confirmed still cuts the power.
    Returns,
};

// A whole request to a running routine in one burst (SendBurst), then the echo of each byte
// checked in order: every echo is still compared, only later. The bytes from `stepsFrom` up to
// `stepsTo` step the gauge, each just before its echo is read. At the first echo that fails the
// host drops what it still holds and cuts the target's power at once, since the rest of the burst
// would otherwise complete a request on the chip that is not the one the host made. A missing
// echo with `missing` Returns keeps the power: on this wire the echo is the line itself, so a
// byte whose echo never came never reached the chip either.
Exchange SendBurstWithEchoes(TargetLink& link, std::span<const std::uint8_t> bytes,
                             std::size_t stepsFrom, std::size_t stepsTo = SIZE_MAX,
                             MissingEcho missing = MissingEcho::CutsPower);

}  // namespace tarvo
