#pragma once
// Putting a RAM routine into the chip and starting it through the monitor. Once started, the
// routine owns the line until the next power cycle.

#include <cstdint>
#include <span>

#include "link/echo_exchange.h"
#include "link/routine_images.h"
#include "link/target_link.h"
#include "link/target_state.h"

namespace tarvo {

// WRITE $00 to $0080, then one IWRITE per image byte; each command byte steps the gauge.
Exchange LoadRoutine(TargetLink& link, std::span<const std::uint8_t> image);

// Writes the monitor's stacked frame (H, CCR, A, X = 0, PC = the routine's entry: $00AC for the
// three routines, the resident routine's start-up code) where READSP says it lies, then RUN.
// Only the low byte of the reply is used: the frame is in page zero, and so is every entry.
// From RUN on the target's state is the routine, which takes the host's bytes through GETBYTE.
Exchange StartRoutine(TargetLink& link, RamRoutine routine);

}  // namespace tarvo
