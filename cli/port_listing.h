#pragma once
// tarvo-cli --list-ports: the serial ports there are, one a line, with what tells them apart.

#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo {

// A table with a heading: name, device, description, manufacturer, USB serial number and
// VID:PID ("-" where unknown); a line saying so when there are none.
std::string PortListingText(const std::vector<SerialPortDescription>& ports);

// "0403:6001", or empty when the port is not a USB device.
std::string VendorProductText(const SerialPortDescription& port);

}  // namespace tarvo
