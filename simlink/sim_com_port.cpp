#include "simlink/sim_com_port.h"

namespace tarvo {

SimComPort::SimComPort(sim::Line& line, std::function<void()> onByte)
    : line_(line), onByte_(std::move(onByte)) {
    line_.setHostReceiver([this](std::uint8_t value) {
        // A closed port's receiver hears nothing.
        if (open_) {
            received_.push_back(value);
            onByte_();
        }
    });
}

bool SimComPort::open() {
    open_ = true;
    line_.setHostStopBits(1);
    line_.setDtr(true);
    line_.setRts(true);
    return true;
}

void SimComPort::setDtr(bool on) {
    if (open_) {
        line_.setDtr(on);
    }
}

void SimComPort::setRts(bool on) {
    if (open_) {
        line_.setRts(on);
    }
}

std::uint8_t SimComPort::readByte() {
    if (received_.empty()) {
        return 0;
    }
    const std::uint8_t value = received_.front();
    received_.pop_front();
    return value;
}

int SimComPort::outputFree() {
    return kOutputBufferSize - static_cast<int>(line_.hostOutputQueued());
}

void SimComPort::writeByte(std::uint8_t value) {
    if (open_) {
        line_.hostWrite(value);
    }
}

void SimComPort::setStopBits(StopBits stopBits) {
    line_.setHostStopBits(static_cast<int>(stopBits));
}

}  // namespace tarvo
