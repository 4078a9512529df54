#pragma once
// A request to a running RAM routine, written in this one place for every routine: five bytes,
// a command and the first and last address (high byte first), then the request's payload (a
// program block's data, an overlay's code). A running routine does not echo, so each byte comes
// back once, as the line's echo. With link.routineBursts (tarvo-cli --pipeline) the whole
// request goes as one burst and its echoes are compared after it.

#include <cstdint>
#include <span>

#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

// The header, then `payload`; payload bytes step the gauge when `step` says so.
Exchange SendRoutineRequest(TargetLink& link, std::uint8_t command, std::uint16_t first,
                            std::uint16_t last, std::span<const std::uint8_t> payload = {},
                            GaugeStep step = GaugeStep::No);

}  // namespace tarvo
