#include "image/device_choice.h"

namespace tarvo {

void SelectDevice(ProgramState& state, int listIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= DeviceTable.size()) {
        return;
    }
    const StructureDevice& entry = DeviceTable[static_cast<std::size_t>(listIndex)];
    state.DeviceSelected = true;
    state.device.DeviceName = entry.DeviceName;
    state.device.FlashStart = entry.FlashStart;
    state.device.FlashEnd = entry.FlashEnd;
    state.device.VectorStart = entry.VectorStart;
    state.device.VectorEnd = entry.VectorEnd;
    state.device.BlockSize = static_cast<std::uint8_t>(entry.BlockSize & 0xFF);
}

}  // namespace tarvo
