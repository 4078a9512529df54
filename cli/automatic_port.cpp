#include "cli/automatic_port.h"

#include <algorithm>

#include "cli/port_listing.h"

namespace tarvo {

namespace {

// A USB adapter reports its vendor and product; a motherboard's UART does not.
bool IsUsbAdapter(const SerialPortDescription& port) {
    return port.vendorId.has_value();
}

}  // namespace

AutomaticPort ChooseAutomaticPort(const std::vector<SerialPortDescription>& ports) {
    const auto usbCount = std::count_if(ports.begin(), ports.end(), IsUsbAdapter);
    if (usbCount == 1) {
        const auto usb = std::find_if(ports.begin(), ports.end(), IsUsbAdapter);
        return {usb->path, usb->name + ", the only USB serial adapter", {}};
    }
    if (usbCount == 0 && ports.size() == 1) {
        return {ports.front().path, ports.front().name + ", the only serial port", {}};
    }
    std::string error = "no --port given, and ";
    if (ports.empty()) {
        error += "no serial port is found: connect the adapter, or give --port";
    } else {
        error += usbCount > 1 ? std::to_string(usbCount) + " USB serial adapters are found"
                              : std::to_string(ports.size()) + " serial ports are found";
        error += ": choose one with --port (or -p)\n" + PortListingText(ports);
        error.pop_back();  // the panel ends the line
    }
    return {{}, {}, error};
}

}  // namespace tarvo
