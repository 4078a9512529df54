#include "simlink/simulated_target.h"

#include "simlink/sim_com_port.h"
#include "simlink/virtual_time_pump.h"

namespace tarvo {

SimulatedTarget::SimulatedTarget(sim::DeviceKind kind)
    : line_(scheduler_, trace_, faults_),
      chip_(kind, scheduler_, line_, faults_),
      pump_(std::make_unique<VirtualTimePump>(scheduler_)),
      port_(std::make_unique<SimComPort>(line_, scheduler_, faults_,
                                         [this] { pump_->noteHostEvent(); })) {
    chip_.attachPinLine(&pins_, sim::Chip::PinJoin::FromFirstPoll);
    line_.attachPinLine(&pins_);
}

SimulatedTarget::~SimulatedTarget() = default;

ComPort& SimulatedTarget::port() {
    return *port_;
}

EventPump& SimulatedTarget::pump() {
    return *pump_;
}

void SimulatedTarget::at(sim::Time when, std::function<void()> action) {
    scheduler_.at(when, [this, action = std::move(action)] {
        pump_->noteHostEvent();
        action();
    });
}

}  // namespace tarvo
