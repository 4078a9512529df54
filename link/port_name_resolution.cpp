#include "link/port_name_resolution.h"

#include <algorithm>
#include <cctype>

#include "link/port_list_entries.h"

namespace tarvo {

namespace {

constexpr std::string_view kSerialPrefix = "serial:";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "ttyS0, ttyUSB0 (serial A50285BI)": what there is to choose from.
std::string PortsThere(const std::vector<SerialPortDescription>& ports) {
    if (ports.empty()) {
        return "no serial ports were found";
    }
    std::string text = "the ports there are: ";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        text += (i == 0 ? "" : ", ") + ports[i].name;
        text += ports[i].serialNumber.empty() ? " (no serial number)"
                                              : " (serial " + ports[i].serialNumber + ")";
    }
    return text;
}

PortResolution BySerialNumber(const std::string& serial,
                              const std::vector<SerialPortDescription>& ports) {
    if (serial.empty()) {
        return {{}, "serial: needs a USB serial number, such as serial:A50285BI"};
    }
    std::vector<const SerialPortDescription*> matches;
    for (const SerialPortDescription& port : ports) {
        if (port.serialNumber == serial) {
            matches.push_back(&port);
        }
    }
    if (matches.empty()) {
        return {{},
                "no serial port has the USB serial number " + serial + "; " + PortsThere(ports)};
    }
    if (matches.size() > 1) {
        std::string names;
        for (const SerialPortDescription* port : matches) {
            names += (names.empty() ? "" : ", ") + port->name;
        }
        return {{},
                std::to_string(matches.size()) + " serial ports have the USB serial number " +
                    serial + " (" + names + "); choose one by its name or path"};
    }
    return {matches.front()->path, {}};
}

}  // namespace

PortResolution ResolvePortName(const std::string& value,
                               const std::vector<SerialPortDescription>& ports) {
    for (std::size_t i = 0; i < kComDevices.size(); ++i) {
        if (EqualsIgnoringCase(value, "com" + std::to_string(i + 1))) {
            return {kComDevices[i], {}};
        }
    }
    if (value.starts_with(kSerialPrefix)) {
        return BySerialNumber(value.substr(kSerialPrefix.size()), ports);
    }
    if (value.find('/') != std::string::npos || value.starts_with("\\\\.\\")) {
        return {value, {}};
    }
    if (value.empty()) {
        return {{}, "no port named"};
    }
    const auto named = std::find_if(ports.begin(), ports.end(),
                                    [&value](const auto& port) { return port.name == value; });
#ifdef _WIN32
    // "COM12" is the port's own name, open or not; a name Windows has not opens as
    // "does not exist", as a missing /dev/NAME does.
    return {named != ports.end() ? named->path : value, {}};
#else
    return {named != ports.end() ? named->path : "/dev/" + value, {}};
#endif
}

}  // namespace tarvo
