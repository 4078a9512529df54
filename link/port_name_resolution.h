#pragma once
// What a --port value names, as a device path. A rig with several USB adapters picks each by
// its serial number, which stays with the adapter whatever order they enumerate in.

#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo {

struct PortResolution {
    std::string path;   // the device to open, when `error` is empty
    std::string error;  // why the value names no single port
};

// "com1".."com4" (any case) are the Com entries' devices; "serial:SN" is the one port whose
// USB serial number is SN; a value with a '/' is a device path as it stands; anything else is
// a port's name as the port list shows it ("ttyUSB0"): that port's device, or /dev/NAME when
// no such port is listed now, so that opening it says the device does not exist.
PortResolution ResolvePortName(const std::string& value,
                               const std::vector<SerialPortDescription>& ports);

}  // namespace tarvo
