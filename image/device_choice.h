#pragma once
// Choosing a chip in the device list.

#include "image/program_state.h"

namespace tarvo {

// Copies DeviceTable[listIndex] into the current device values and sets DeviceSelected.
// An index of -1 (no selection) or past the table changes nothing. The image buffer and
// FileLoaded stay as they are: bytes outside the new ranges remain in the buffer unseen.
void SelectDevice(ProgramState& state, int listIndex);

}  // namespace tarvo
