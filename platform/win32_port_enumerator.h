#pragma once
// The serial ports Windows knows: SetupAPI's COM port interfaces (friendly name, maker, USB
// VID:PID and serial number where the driver gives them), then any other COM name in the
// registry's SERIALCOMM map (ports a driver, or Wine's dosdevices links, name without
// SetupAPI). Ordered COM2 before COM10.

#include <optional>
#include <string>

#include "link/port_enumerator.h"

namespace tarvo {

class Win32PortEnumerator : public PortEnumerator {
public:
    std::vector<SerialPortDescription> listPorts() const override;
};

// The latency timer (ms) that FTDI's driver keeps for the adapter behind `portName` ("COM3"),
// from the device's registry key; nothing for a port of another driver or none found.
std::optional<unsigned> AdapterLatencyTimer(const std::string& portName);

// What a latency timer above 1 ms costs, and the Device Manager setting that fixes it.
std::string LatencyTimerNotice(const std::string& portName, unsigned milliseconds);

}  // namespace tarvo
