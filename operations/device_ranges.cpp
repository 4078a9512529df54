#include "operations/device_ranges.h"

#include <algorithm>

#include "image/hex_text.h"
#include "image/range_walk.h"

namespace tarvo {

namespace {

// A block never reaches past $FFFF: the buffer ends there, and the routine's range would wrap.
DeviceBlock BlockAt(std::uint16_t start, unsigned size) {
    return {start, static_cast<int>(std::min<unsigned>(size, 0x10000u - start))};
}

}  // namespace

std::vector<DeviceBlock> DeviceBlocks(const CurrentDevice& device) {
    std::vector<DeviceBlock> blocks;
    for (std::uint16_t start : FlashBlockStarts(device, device.BlockSize)) {
        blocks.push_back(BlockAt(start, device.BlockSize));
    }
    for (std::uint16_t start : VectorBlockStarts(device)) {
        blocks.push_back(BlockAt(start, kVectorBlockSize));
    }
    return blocks;
}

std::string RangesText(const CurrentDevice& device) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a chain of
    // operator+ that starts with a literal (-Wrestrict).
    std::string text = "$";
    text += HexWordToStr4(device.FlashStart);
    text += "..$";
    text += HexWordToStr4(device.FlashEnd);
    text += ",$";
    text += HexWordToStr4(device.VectorStart);
    text += "..$";
    text += HexWordToStr4(device.VectorEnd);
    return text;
}

int RangesGaugeMaximum(const CurrentDevice& device) {
    return (device.FlashEnd - device.FlashStart) + (device.VectorEnd - device.VectorStart);
}

bool InDeviceRanges(const CurrentDevice& device, std::uint16_t address) {
    return (address >= device.FlashStart && address <= device.FlashEnd) ||
           (address >= device.VectorStart && address <= device.VectorEnd);
}

}  // namespace tarvo
