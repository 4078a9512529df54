#pragma once
// All state of the programmer, kept together as one plain value. The core owns it; the
// window, the command line and the tests each hold one and hand it to the operations.

#include <array>
#include <cstdint>
#include <string>

#include "image/device_table.h"
#include "image/image_buffer.h"

namespace tarvo {

using SecurityBytes = std::array<std::uint8_t, 8>;

// The four entries of the "Security Select Option" group, in their order on the window.
enum class SecurityOption { BlankCode = 0, ClearCode = 1, LoadFromBuffer = 2, UserDefine = 3 };

struct ProgramState {
    CurrentDevice Device;
    ImageBuffer Image;
    SecurityBytes SecurityCode{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    SecurityBytes UserSecurityCode{};
    SecurityOption SecurityChoice = SecurityOption::LoadFromBuffer;  // the group's entry chosen
    std::string FilePath;      // full path of the opened image file
    std::string FileNameText;  // what the file-name box shows: the name without folders

    bool Busy = false;
    bool StopRequested = false;
    bool UserAborted = false;
    bool FileLoaded = false;
    bool DeviceSelected = false;
};

}  // namespace tarvo
