#pragma once
// The system's serial ports as a test says they are: a list it changes between two looks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo::testing {

class FakePortEnumerator final : public PortEnumerator {
public:
    std::vector<SerialPortDescription> ports;

    std::vector<SerialPortDescription> listPorts() const override { return ports; }
};

// A board on an FTDI adapter, as Qt reports one.
inline SerialPortDescription FtdiAdapter(const std::string& name, const std::string& serial,
                                         const std::string& path = {}) {
    return {name,
            path.empty() ? "/dev/" + name : path,
            "FT232R USB UART",
            "FTDI",
            serial,
            std::uint16_t{0x0403},
            std::uint16_t{0x6001}};
}

// A port with nothing known beyond its name, as a motherboard's UART is.
inline SerialPortDescription PlainPort(const std::string& name) {
    return {name, "/dev/" + name, {}, {}, {}, std::nullopt, std::nullopt};
}

}  // namespace tarvo::testing
