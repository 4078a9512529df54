#pragma once
// Blank check and verify computed by the chip itself, through the resident routine's blank
// check and CRC overlays: only a range's answer crosses the line, not its bytes.

#include <cstdint>
#include <optional>
#include <span>

#include "link/echo_exchange.h"
#include "operations/routine_host.h"
#include "operations/session.h"

namespace tarvo {

// The longest range one request covers: the CRC overlay takes about 200 bus cycles a byte, so
// 4096 bytes answer within about 0.34 s, well inside the byte time-out.
inline constexpr int kMostBytesPerChipRequest = 4096;

// A check's first failing byte is one that is not $FF, or not what was expected; a wrong sum
// comes from a range read (the narrowing's last step).
using ChipCheck = RangeCheck;

// first..last (at most kMostBytesPerChipRequest bytes) scanned by the chip; the gauge moves by
// the range's size once it is blank.
ChipCheck BlankCheckOnChip(Session& session, std::uint16_t first, std::uint16_t last);

// first.. compared with `expected` (1..kMostBytesPerChipRequest bytes, not past $FFFF): the
// chip's CRC of the range against the host's. When they differ the range is narrowed down by
// halves, the left one first, to a block of at most 32 bytes that is read and compared byte by
// byte, so the first differing address is named as a byte-by-byte verify names it. A block
// whose bytes all match after all (the line changed a CRC) sends the narrowing to a read of the
// whole range, so that only bytes that were read are ever reported. The gauge moves by each
// part found equal and by each byte read.
ChipCheck CompareOnChip(Session& session, std::uint16_t first,
                        std::span<const std::uint8_t> expected);

}  // namespace tarvo
