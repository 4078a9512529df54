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

// One byte the target itself sends, read once within the byte time-out.
Exchange ReceiveByte(TargetLink& link, std::uint8_t& value);
// One byte that must read `expected`.
Exchange ExpectByte(TargetLink& link, std::uint8_t expected);
// Sends `value` and checks each copy of it that comes back.
Exchange SendWithEcho(TargetLink& link, std::uint8_t value, Echoes echoes,
                      GaugeStep step = GaugeStep::No);

// A whole request to a running routine in one burst (SendBurst), then the echo of each byte
// checked in order: every echo is still compared, only later. The bytes from `stepsFrom` up to
// `stepsTo` step the gauge, each just before its echo is read. At the first echo that fails the
// host drops what it still holds and cuts the target's power at once, since the rest of the burst
// would otherwise complete a request on the chip that is not the one the host made.
Exchange SendBurstWithEchoes(TargetLink& link, std::span<const std::uint8_t> bytes,
                             std::size_t stepsFrom, std::size_t stepsTo = SIZE_MAX);

}  // namespace tarvo
