#pragma once
// Requests to the running resident routine (routines/resident_routine.asm), each sent as every
// routine request is (routine_request.h). A command of $80 + N loads N bytes of code, $01..$20
// programs that many data bytes through the program overlay, and $00 runs the overlay loaded
// last over the range.

#include <cstdint>
#include <span>

#include "link/echo_exchange.h"
#include "link/resident_images.h"
#include "link/target_link.h"

namespace tarvo {

// Loads `overlay` unless `loaded` says it is there already; the routine answers $06. `loaded`
// says what the overlay space holds afterwards: nothing known after a failure.
Exchange LoadOverlay(TargetLink& link, ResidentOverlay overlay, ResidentOverlay& loaded);

// LoadOverlay's request without its answer, for a caller that judges the answer itself; `loaded`
// is left saying nothing is known.
Exchange SendOverlay(TargetLink& link, ResidentOverlay overlay, ResidentOverlay& loaded);

// Runs the loaded overlay over first..last; its answer follows.
Exchange RunOverlay(TargetLink& link, std::uint16_t first, std::uint16_t last);

// The CRC overlay's answer: the CRC-32 of the range, high byte first.
Exchange ReceiveCrc(TargetLink& link, std::uint32_t& crc);

// The blank check overlay's answer: the first address that is not $FF, or last + 1, then the
// sum of its two bytes. A sum that disagrees is a WrongByte.
Exchange ReceiveFirstNotErased(TargetLink& link, std::uint16_t& address);

}  // namespace tarvo
