#include "image/range_walk.h"

namespace tarvo {

std::vector<std::uint16_t> BlockStarts(std::uint16_t first, std::uint16_t end, unsigned step) {
    std::vector<std::uint16_t> starts;
    std::uint64_t address = first;  // no step can overflow it
    do {
        starts.push_back(static_cast<std::uint16_t>(address));
        if (step == 0) {
            break;
        }
        // Kept wider than 16 bits: a start past $FFFF is not below `end` and so ends the walk
        // instead of wrapping to the bottom of the address space.
        address += step;
    } while (address < end);
    return starts;
}

std::vector<std::uint16_t> FlashBlockStarts(const CurrentDevice& device, unsigned step) {
    return BlockStarts(device.FlashStart, device.FlashEnd, step);
}

std::vector<std::uint16_t> VectorBlockStarts(const CurrentDevice& device) {
    return BlockStarts(device.VectorStart, device.VectorEnd, kVectorBlockSize);
}

}  // namespace tarvo
