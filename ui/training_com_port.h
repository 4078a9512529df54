#pragma once
// The window's serial port, which in training mode also switches the simulated chip's supply.
// The chip sits behind a pseudo-terminal, which has no DTR line; it lives in the window's own
// process, though, so the port hands each DTR change straight to it, as the wire to a board
// would. Without a chip to power it is the plain Qt serial port.

#include "link/qt_com_port.h"

namespace tarvo {

class PtySimServer;

class TrainingComPort : public QtComPort {
    Q_OBJECT

public:
    using QtComPort::QtComPort;

    // The chip whose supply follows this port's DTR from now on (nullptr: none). It must
    // outlive the port's last DTR change.
    void powerThrough(PtySimServer* chip) { chip_ = chip; }

    // With a chip: while the port is open, DTR switches the chip's supply.
    void setDtr(bool on) override;
    // With a chip the port does switch the target's power, whatever the terminal refuses.
    bool canDriveModemLines() const override;

private:
    PtySimServer* chip_ = nullptr;
};

}  // namespace tarvo
