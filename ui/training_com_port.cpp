#include "ui/training_com_port.h"

#include "simlink/pty_sim_server.h"

namespace tarvo {

void TrainingComPort::setDtr(bool on) {
    if (chip_ == nullptr) {
        QtComPort::setDtr(on);
        return;
    }
    // As on a real port, a closed port drives no line.
    if (isOpen()) {
        chip_->setDtr(on);
    }
}

bool TrainingComPort::canDriveModemLines() const {
    return chip_ != nullptr || QtComPort::canDriveModemLines();
}

}  // namespace tarvo
