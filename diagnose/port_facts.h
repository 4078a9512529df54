#pragma once
// What a connection check reports about the port itself: the device, its driver and USB ids,
// and the adapter's latency timer. Nothing that names the user: no serial number, no
// /dev/serial/by-id link (it carries one).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "link/port_enumerator.h"

namespace tarvo {

struct PortFacts {
    std::string device;  // "/dev/ttyUSB0", or "simulated chip"
    std::string driver;  // "ftdi_sio"; empty when unknown
    std::string description;
    std::string manufacturer;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    std::optional<int> latencyTimerMs;  // ftdi_sio's latency_timer, where there is one
};

// The facts of the serial device at `devicePath` (a link is followed to the device), from the
// system's port list and sysfs (`sysfsRoot`, a folder of its own in the tests).
PortFacts ReadPortFacts(const std::string& devicePath, const PortEnumerator& ports,
                        const std::filesystem::path& sysfsRoot = "/sys");

// The port at `devicePath` as a report names it: the device a link leads to (a
// /dev/serial/by-id link carries the adapter's serial number, a link of the user's own their
// folders); a path that leads nowhere only where it is a device of /dev itself. A name that is
// no path ("simulated chip") stays as it is.
std::string ReportedPortName(const std::string& devicePath);

}  // namespace tarvo
