#include "image/device_choice.h"

namespace tarvo {

void SelectDevice(ProgramState& state, int listIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= DeviceTable.size()) {
        return;
    }
    const StructureDevice& entry = DeviceTable[static_cast<std::size_t>(listIndex)];
    state.DeviceSelected = true;
    state.Device.DeviceName = entry.DeviceName;
    state.Device.FlashStart = entry.FlashStart;
    state.Device.FlashEnd = entry.FlashEnd;
    state.Device.VectorStart = entry.VectorStart;
    state.Device.VectorEnd = entry.VectorEnd;
    state.Device.BlockSize = static_cast<std::uint8_t>(entry.BlockSize & 0xFF);
}

}  // namespace tarvo
