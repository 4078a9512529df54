#pragma once
// One simulated chip on a virtual-time line, with the host's port and event pump joined to it:
// what the tests, the demo and the command line's built-in chip run against.

#include <functional>
#include <memory>

#include "link/com_port.h"
#include "link/event_pump.h"
#include "sim/chip.h"
#include "sim/faults.h"
#include "sim/line.h"
#include "sim/pin_line.h"
#include "sim/scheduler.h"
#include "sim/trace.h"

namespace tarvo {

class SimComPort;
class VirtualTimePump;

class SimulatedTarget {
public:
    explicit SimulatedTarget(sim::DeviceKind kind);
    ~SimulatedTarget();
    SimulatedTarget(const SimulatedTarget&) = delete;
    SimulatedTarget& operator=(const SimulatedTarget&) = delete;

    // The host's serial port over its end of the line; the port number is ignored and opening
    // always succeeds.
    ComPort& port();
    // pumpOnce() jumps the virtual clock to the next event the host can notice and handles it.
    EventPump& pump();
    sim::Chip& chip() { return chip_; }
    sim::Faults& faults() { return faults_; }
    sim::Trace& trace() { return trace_; }
    sim::Line& line() { return line_; }
    // The same wire at the level of bits, joined to the chip's monitor pin and to the line: it
    // carries the host's frames while the chip's own code has the pin.
    sim::PinLine& pins() { return pins_; }
    // The host's port speed (9600 at first); the simulated port sets it when the host does.
    void setHostBaud(unsigned baud) { line_.setHostBaud(baud); }
    sim::Scheduler& scheduler() { return scheduler_; }
    sim::Time now() const { return scheduler_.now(); }

    // Runs `action` inside a pumpOnce() when virtual time reaches `when` (an operator's click);
    // a time already past is taken as now.
    void at(sim::Time when, std::function<void()> action);

private:
    sim::Scheduler scheduler_;
    sim::Trace trace_;
    sim::Faults faults_;
    sim::PinLine pins_{scheduler_};  // before the line, whose receiver listens on it
    sim::Line line_;
    sim::Chip chip_;
    std::unique_ptr<VirtualTimePump> pump_;
    std::unique_ptr<SimComPort> port_;
};

}  // namespace tarvo
