#pragma once
// The system's serial ports as Qt's QSerialPortInfo reports them.

#include "link/port_enumerator.h"

namespace tarvo {

class QtPortEnumerator final : public PortEnumerator {
public:
    std::vector<SerialPortDescription> listPorts() const override;
};

}  // namespace tarvo
