#include "cli/serial_port_choice.h"

#include "link/port_device.h"
#include "link/port_list_entries.h"

namespace tarvo {

PortResolution SerialPortPath(const PortChoice& choice, const PortEnumerator& ports) {
    switch (choice.kind) {
        case PortKind::ComNumber:
            return {kComDevices[static_cast<std::size_t>(choice.number - 1)], {}};
        case PortKind::DevicePath:
            return {choice.path, {}};
        case PortKind::Named: {
            PortResolution resolved = ResolvePortName(choice.path, ports.listPorts());
            if (!resolved.error.empty()) {
                resolved.error = "--port " + choice.path + ": " + resolved.error;
            }
            return resolved;
        }
        case PortKind::None:
        case PortKind::Simulated:
            break;
    }
    return {{}, "--port: not a serial port"};
}

std::string SamePortError(const std::string& port, const std::string& devicePath,
                          const std::string& earlier, const std::string& earlierDevicePath) {
    if (devicePath.empty() || earlierDevicePath.empty() ||
        !SamePortDevice(devicePath, earlierDevicePath)) {
        return {};
    }
    const std::string device = PortDevicePath(devicePath);
    return "--port " + port + " is the same port as " + earlier +
           (device == port || device == earlier ? std::string() : " (both are " + device + ")") +
           "; each board needs a port of its own";
}

}  // namespace tarvo
