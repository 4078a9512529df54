#pragma once
// What a Windows device instance ID tells of a USB serial adapter. Plain string work, so the
// Linux suite tests it too.

#include <string>

#include "link/port_enumerator.h"

namespace tarvo {

// From a device instance ID such as "USB\VID_0403&PID_6001\A50285BI" or
// "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000": the VID and PID, and the serial number where
// the ID carries one (a generated instance such as "5&2a3b&0&1" is none).
void ReadUsbIdentity(const std::string& instanceId, SerialPortDescription& port);

}  // namespace tarvo
