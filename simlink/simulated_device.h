#pragma once
// The one place where the device table's chips and the simulator's meet: which simulated chip
// stands in for a device in the list, and back.

#include <optional>
#include <string_view>

#include "image/device_name.h"
#include "image/device_table.h"
#include "sim/types.h"

namespace tarvo {

inline sim::DeviceKind SimulatedKind(SimulatedChip chip) {
    switch (chip) {
        case SimulatedChip::JK1:
            return sim::DeviceKind::JK1;
        case SimulatedChip::JK3:
            return sim::DeviceKind::JK3;
        case SimulatedChip::JL3:
            return sim::DeviceKind::JL3;
    }
    return sim::DeviceKind::JK3;  // not reached: the switch names every chip
}

// The simulated chip of DeviceTable[listIndex], an index the device parser or the list gave.
inline sim::DeviceKind SimulatedKind(int listIndex) {
    return SimulatedKind(DeviceTable.at(static_cast<std::size_t>(listIndex)).Simulated);
}

// The device list's entry ("68HC908JK1", "68HC908JK3", "68HC908JL3") for a simulated chip.
inline int DeviceListIndex(sim::DeviceKind kind) {
    for (std::size_t index = 0; index < DeviceTable.size(); ++index) {
        if (SimulatedKind(DeviceTable[index].Simulated) == kind) {
            return static_cast<int>(index);
        }
    }
    return -1;  // not reached: every simulated chip has its row
}

// A device's name, read as --device reads it, as the simulated chip it names.
inline std::optional<sim::DeviceKind> ParseSimulatedDevice(std::string_view name) {
    const std::optional<int> index = ParseDeviceName(name);
    if (!index) {
        return std::nullopt;
    }
    return SimulatedKind(*index);
}

}  // namespace tarvo
