#pragma once
// The chip's flash: it keeps its content without power, erases to $FF and programs only by
// clearing bits.

#include <array>
#include <cstdint>

#include "sim/memory_map.h"

namespace sim {

class FlashArray {
public:
    explicit FlashArray(const MemoryMap& map) : map_(map) { content_.fill(0xFF); }

    const MemoryMap& map() const { return map_; }

    // Outside the device's flash this reads $FF, as an erased byte would.
    std::uint8_t at(std::uint16_t address) const {
        return map_.isFlash(address) ? content_[address] : 0xFF;
    }
    // Sets a byte outright (preparing a chip for a test or the simulator's image); addresses
    // outside the flash are ignored.
    void set(std::uint16_t address, std::uint8_t value) {
        if (map_.isFlash(address)) {
            content_[address] = value;
        }
    }

    // The new content is the old AND `value`: programming can only clear bits.
    void program(std::uint16_t address, std::uint8_t value) {
        if (map_.isFlash(address)) {
            content_[address] = static_cast<std::uint8_t>(content_[address] & value);
        }
    }
    // Erases the 64-byte page holding `address`. The vector area lies in a page of its own that
    // only a mass erase reaches.
    void erasePage(std::uint16_t address);
    // Everything, the vector area and its security bytes included.
    void eraseAll();

private:
    MemoryMap map_;
    std::array<std::uint8_t, 0x10000> content_;
};

}  // namespace sim
