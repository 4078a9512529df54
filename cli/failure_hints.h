#pragma once
// What the command line adds to a failure's text so that the operator knows what to do next:
// the operations' texts stay as the window shows them, and these lines follow them.

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "image/device_table.h"

namespace tarvo {

// "Program Error Address : $EC10" for the verify after a program that ended with "Verify
// Error Address : $EC10"; nothing for any other text.
std::optional<std::string> ProgramErrorForVerifyError(const std::string& verifyStatus);

// After "Device Not Response": which step got no answer (`stepStatus`, the status text the
// run was at) and the diagnose command to run on the same port and device.
std::string NoResponseHint(const std::string& stepStatus, const std::string& portText,
                           const CurrentDevice& device);

// After "Device Not Blank Address : $....": when the address is where the device's flash
// begins but outside another device's flash, the chip may be that other one.
std::optional<std::string> NotBlankHint(const std::string& notBlankStatus,
                                        const CurrentDevice& device);

// The port as the operator gave it, for a command to type again ("sim", "/dev/ttyUSB0").
std::string PortText(const PortChoice& port);

// For a name such as "blink.bin@EC00" that does not exist: the load address after "@" could
// not be read, and the forms it takes. Nothing for any other name, nor where what stands
// before the "@" is neither a binary file's name nor a file.
std::optional<std::string> UnreadableLoadAddress(const std::string& name);

}  // namespace tarvo
