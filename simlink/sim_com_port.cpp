#include "simlink/sim_com_port.h"

namespace tarvo {

SimComPort::SimComPort(sim::Line& line, sim::Scheduler& scheduler, const sim::Faults& faults,
                       std::function<void()> onByte)
    : line_(line), scheduler_(scheduler), faults_(faults), onByte_(std::move(onByte)) {
    line_.setHostReceiver([this](std::uint8_t value) {
        // A closed port's receiver hears nothing.
        if (!open_) {
            return;
        }
        const sim::Time latency = faults_.adapterLatency();
        if (latency == sim::Time::zero()) {
            deliver(value);
            return;
        }
        const bool first = !latency_.releaseTime();
        if (first) {
            latency_ = AdapterLatency(latency);
        }
        latency_.push(value, scheduler_.now());
        if (first) {
            scheduler_.at(
                *latency_.releaseTime(), [this] { releaseHeld(); }, this);
        }
    });
}

void SimComPort::deliver(std::uint8_t value) {
    received_.push_back(value);
    onByte_();
}

void SimComPort::releaseHeld() {
    for (std::uint8_t value : latency_.take(scheduler_.now())) {
        if (open_) {
            deliver(value);
        }
    }
}

bool SimComPort::open() {
    open_ = true;
    line_.setHostStopBits(1);
    line_.setHostBaud(9600);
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

bool SimComPort::setBaudRate(unsigned baud) {
    if (baud == 0) {
        return false;
    }
    line_.setHostBaud(baud);
    return true;
}

void SimComPort::setStopBits(StopBits stopBits) {
    line_.setHostStopBits(static_cast<int>(stopBits));
}

}  // namespace tarvo
