#pragma once
// The device a tarvo-cli job opens for its --port: com1..com4 and paths as they stand, names
// and serial:SN looked up among the ports the system reports when the job runs.

#include "cli/command_line.h"
#include "link/port_enumerator.h"
#include "link/port_name_resolution.h"

namespace tarvo {

// For the serial kinds of PortChoice (not None or Simulated).
PortResolution SerialPortPath(const PortChoice& choice, const PortEnumerator& ports);

}  // namespace tarvo
