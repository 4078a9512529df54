#pragma once
// The block starts every walk over the two device ranges uses: the device operations, the
// S19 writer and the hex dump. A walk always takes its first block and goes on while the next
// start is below the range's end; a start that would pass $FFFF ends the walk instead of
// wrapping to the bottom of the address space.

#include <cstdint>
#include <vector>

#include "image/device_table.h"

namespace tarvo {

// The vector range is always walked in 16-byte blocks, whatever BlockSize says; so are both
// ranges in the S19 writer and the hex dump.
inline constexpr unsigned kVectorBlockSize = 16;
inline constexpr unsigned kLineBlockSize = 16;

// Starts `first`, `first + step`, ... while below `end`. A step of 0 gives the first block
// alone rather than walking for ever.
std::vector<std::uint16_t> BlockStarts(std::uint16_t first, std::uint16_t end, unsigned step);

// The flash range from FlashStart in steps of `step` (BlockSize for the operations, 16 for
// the writer and the dump).
std::vector<std::uint16_t> FlashBlockStarts(const CurrentDevice& device, unsigned step);

// The vector range from VectorStart in 16-byte steps; for all three chips $FFD0, $FFE0, $FFF0.
std::vector<std::uint16_t> VectorBlockStarts(const CurrentDevice& device);

}  // namespace tarvo
