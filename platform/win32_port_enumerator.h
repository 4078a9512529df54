#pragma once
// The serial ports Windows knows: SetupAPI's COM port interfaces (friendly name, maker, USB
// VID:PID and serial number where the driver gives them), then any other COM name in the
// registry's SERIALCOMM map (ports a driver, or Wine's dosdevices links, name without
// SetupAPI). Ordered COM2 before COM10.

#include "link/port_enumerator.h"

namespace tarvo {

class Win32PortEnumerator : public PortEnumerator {
public:
    std::vector<SerialPortDescription> listPorts() const override;
};

}  // namespace tarvo
