#pragma once
// CRC-32/XFER: polynomial $000000AF, initial value 0, no reflection, no final XOR ("123456789"
// gives $BD0BE338). The resident routine's CRC overlay computes the same on the chip
// (routines/resident_crc.asm says why this one).

#include <cstdint>
#include <span>

namespace tarvo {

std::uint32_t Crc32Xfer(std::span<const std::uint8_t> bytes);

}  // namespace tarvo
