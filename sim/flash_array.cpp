#include "sim/flash_array.h"

namespace sim {

void FlashArray::erasePage(std::uint16_t address) {
    const unsigned first = address & ~static_cast<unsigned>(kErasePageSize - 1);
    for (unsigned a = first; a < first + kErasePageSize; ++a) {
        const auto at = static_cast<std::uint16_t>(a);
        if (map_.isFlash(at) && !MemoryMap::isVector(at)) {
            content_[at] = 0xFF;
        }
    }
}

void FlashArray::eraseAll() {
    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        if (map_.isFlash(static_cast<std::uint16_t>(a))) {
            content_[a] = 0xFF;
        }
    }
}

}  // namespace sim
