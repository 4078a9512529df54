#pragma once
// The device a tarvo-cli job opens for its --port: com1..com4 and paths as they stand, names
// and serial:SN looked up among the ports the system reports when the job runs.

#include "cli/command_line.h"
#include "link/port_enumerator.h"
#include "link/port_name_resolution.h"

namespace tarvo {

// For the serial kinds of PortChoice (not None or Simulated).
PortResolution SerialPortPath(const PortChoice& choice, const PortEnumerator& ports);

// Why the port given as `port` (resolved to `devicePath`) cannot have a board of its own: it
// is the device of the port given earlier as `earlier`, under the same name or another (a
// link, a /dev/serial/by-id name). Empty when they are two devices, or either is unresolved.
std::string SamePortError(const std::string& port, const std::string& devicePath,
                          const std::string& earlier, const std::string& earlierDevicePath);

}  // namespace tarvo
