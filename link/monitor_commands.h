#pragma once
// The ROM monitor's commands as the programmer uses them. Every byte goes out with the
// monitor's double echo; the chip's own replies are read once.

#include <cstdint>

#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

namespace monitor {
inline constexpr std::uint8_t kWrite = 0x49;
inline constexpr std::uint8_t kIWrite = 0x19;
inline constexpr std::uint8_t kRead = 0x4A;
inline constexpr std::uint8_t kReadSp = 0x0C;
inline constexpr std::uint8_t kRun = 0x28;
}  // namespace monitor

// WRITE: `data` to `address`. `step` says whether the command byte steps the gauge.
Exchange MonitorWrite(TargetLink& link, std::uint16_t address, std::uint8_t data,
                      GaugeStep step = GaugeStep::No);
// IWRITE: `data` to the address after the last WRITE or IWRITE.
Exchange MonitorIWrite(TargetLink& link, std::uint8_t data, GaugeStep step = GaugeStep::No);
// READ: the byte at `address`.
Exchange MonitorRead(TargetLink& link, std::uint16_t address, std::uint8_t& data);
// READSP: the monitor's stack pointer + 1, high and low byte; the values are not judged.
Exchange MonitorReadSp(TargetLink& link, std::uint8_t& high, std::uint8_t& low);
// RUN: the monitor pulls the stacked frame and starts the code it names.
Exchange MonitorRun(TargetLink& link);

}  // namespace tarvo
