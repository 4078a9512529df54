#pragma once
// The seam that lists the serial ports the system knows: Qt's QSerialPortInfo behind the
// program, a fixed list behind the tests. The window's port list and tarvo-cli's --list-ports
// and --port names read it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct SerialPortDescription {
    std::string name;  // "ttyUSB0"
    std::string path;  // "/dev/ttyUSB0"
    // What the driver or the USB descriptors say; empty where nothing is known.
    std::string description;   // "FT232R USB UART"
    std::string manufacturer;  // "FTDI"
    std::string serialNumber;  // "A50285BI"
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
};

class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    // The ports there are now; asked again each time, so adapters come and go.
    virtual std::vector<SerialPortDescription> listPorts() const = 0;
};

}  // namespace tarvo
