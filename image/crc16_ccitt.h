#pragma once
// CRC-16/CCITT-FALSE: polynomial $1021, initial value $FFFF, no reflection, no final XOR
// ("123456789" gives $29B1). The resident routine's CRC overlay computes the same on the chip.

#include <cstdint>
#include <span>

namespace tarvo {

std::uint16_t Crc16CcittFalse(std::span<const std::uint8_t> bytes);

}  // namespace tarvo
