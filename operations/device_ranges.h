#pragma once
// The current device's flash and vector ranges as the block operations walk and show them.

#include <cstdint>
#include <string>
#include <vector>

#include "image/device_table.h"

namespace tarvo {

struct DeviceBlock {
    std::uint16_t start;
    int size;  // BlockSize in the flash range, 16 in the vector range
};

// The flash range in blocks of BlockSize, then the vector range in blocks of 16.
std::vector<DeviceBlock> DeviceBlocks(const CurrentDevice& device);

// "$EC00..$FBFF,$FFD0..$FFFF"
std::string RangesText(const CurrentDevice& device);

// (FlashEnd - FlashStart) + (VectorEnd - VectorStart), two less than the bytes the walks
// cover: the gauge holds at its maximum for the last two.
int RangesGaugeMaximum(const CurrentDevice& device);

// Whether `address` lies in the flash or the vector range.
bool InDeviceRanges(const CurrentDevice& device, std::uint16_t address);

}  // namespace tarvo
