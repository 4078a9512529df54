#pragma once
// The three chips this programmer knows, and the current device values that every
// operation, the S19 writer and the hex viewer read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

// Which simulated chip stands in for a device. A plain value of its own, not the simulator's
// DeviceKind: image/ sits below everything of the host's and the simulator depends on nothing
// of ours, so simlink/simulated_device.h, which may see both, maps one to the other.
enum class SimulatedChip { JK1, JK3, JL3 };

struct StructureDevice {
    const char* DeviceName;
    const char* ShortName;  // what --device, --simulate and tarvo-sim take: "JK1"
    std::uint16_t FlashStart;
    std::uint16_t FlashEnd;  // inclusive
    std::uint16_t VectorStart;
    std::uint16_t VectorEnd;  // inclusive
    std::uint16_t BlockSize;  // bytes per routine call in the flash range
    SimulatedChip Simulated;
};

// In the order of the device list (index 0, 1, 2).
inline constexpr std::array<StructureDevice, 3> DeviceTable{{
    {"68HC908JK1", "JK1", 0xF600, 0xFBFF, 0xFFD0, 0xFFFF, 32, SimulatedChip::JK1},
    {"68HC908JK3", "JK3", 0xEC00, 0xFBFF, 0xFFD0, 0xFFFF, 32, SimulatedChip::JK3},
    {"68HC908JL3", "JL3", 0xEC00, 0xFBFF, 0xFFD0, 0xFFFF, 32, SimulatedChip::JL3},
}};

// The values copied from the chosen entry. The defaults are the JK3/JL3 ranges with no name,
// which is what the program works with before a device is chosen.
struct CurrentDevice {
    std::string DeviceName;
    std::uint16_t FlashStart = 0xEC00;
    std::uint16_t FlashEnd = 0xFBFF;
    std::uint16_t VectorStart = 0xFFD0;
    std::uint16_t VectorEnd = 0xFFFF;
    std::uint8_t BlockSize = 32;  // only the low 8 bits of the table's value are kept
};

}  // namespace tarvo
