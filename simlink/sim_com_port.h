#pragma once
// The host's serial port on the simulated line: what the host writes goes onto the wire, what
// reaches the host's end of the wire waits in the receive buffer.

#include <deque>
#include <functional>

#include "link/com_port.h"
#include "sim/faults.h"
#include "sim/line.h"
#include "sim/scheduler.h"
#include "simlink/adapter_latency.h"

namespace tarvo {

class SimComPort final : public ComPort {
public:
    // `onByte` is told of every byte that reaches the receive buffer. A scripted adapter
    // latency (Faults::adapterLatency) holds the bytes for the host that long, as a USB
    // adapter's latency timer does.
    SimComPort(sim::Line& line, sim::Scheduler& scheduler, const sim::Faults& faults,
               std::function<void()> onByte);

    // There is one simulated chip, whichever port the operator chooses.
    void setDevicePath(const std::string&) override {}
    // Always succeeds. As a serial port on Linux does, opening raises DTR and RTS.
    bool open() override;
    std::string openError() const override { return {}; }
    std::string deviceName() const override { return "simulated chip"; }

    bool isOpen() const override { return open_; }
    // Only an open port drives the modem lines.
    void setDtr(bool on) override;
    void setRts(bool on) override;

    bool byteWaiting() override { return !received_.empty(); }
    std::uint8_t readByte() override;
    int outputFree() override;
    void writeByte(std::uint8_t value) override;
    // The frames of the bytes written from now on, as the simulated line carries them.
    void setStopBits(StopBits stopBits) override;
    // The port's speed from now on, for what it sends and what it receives (9600 when opened).
    // Any positive rate is taken.
    bool setBaudRate(unsigned baud);
    // What the adapter still holds goes too.
    void flushInput() override {
        received_.clear();
        latency_ = AdapterLatency(faults_.adapterLatency());
    }
    void flushOutput() override { line_.discardHostOutput(); }

private:
    static constexpr int kOutputBufferSize = 4096;

    void deliver(std::uint8_t value);
    void releaseHeld();

    sim::Line& line_;
    sim::Scheduler& scheduler_;
    const sim::Faults& faults_;
    AdapterLatency latency_{sim::Time::zero()};
    std::function<void()> onByte_;
    std::deque<std::uint8_t> received_;
    bool open_ = false;
};

}  // namespace tarvo
