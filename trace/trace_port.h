#pragma once
// A serial port that writes down everything that passes through it (--trace): every byte with
// its time and direction, the modem lines and flushes that frame a run, and where each of the
// job's commands begins. The port it wraps does the work.
//
// The security code is a secret: every byte that carries it (see SecretByteFollower) is
// written as "**". The follower hears each speed the port takes, since the fast line's way back
// begins with the port's return to 9600.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "link/com_port.h"
#include "link/line_observer.h"
#include "link/line_speed.h"
#include "trace/secret_byte_follower.h"

namespace tarvo {

// Beside the port it is, a trace observes the link (LineObserver): a session that should write
// its idle spans and commands down lists it among its observers.
class TracePort : public ComPort, public LineObserver {
public:
    // `clockMs` gives the time of each entry in milliseconds: the simulated chip's own clock,
    // or the wall clock since start for a real port.
    TracePort(ComPort& inner, std::ostream& trace, std::function<double()> clockMs);

    void setDevicePath(const std::string& path) override;
    bool open() override;
    std::string openError() const override { return inner_.openError(); }
    std::string deviceName() const override { return inner_.deviceName(); }

    bool isOpen() const override { return inner_.isOpen(); }
    void setDtr(bool on) override;
    void setRts(bool on) override;
    bool canDriveModemLines() const override { return inner_.canDriveModemLines(); }
    std::string takeAdapterNotice() override { return inner_.takeAdapterNotice(); }
    std::optional<bool> lowLatencyGranted() const override { return inner_.lowLatencyGranted(); }

    bool byteWaiting() override { return inner_.byteWaiting(); }
    std::uint8_t readByte() override;
    int outputFree() override { return inner_.outputFree(); }
    void writeByte(std::uint8_t value) override;
    void writeBytes(std::span<const std::uint8_t> bytes) override;
    // A change is written down ("stop bits 2"); setting what is set already is not.
    void setStopBits(StopBits stopBits) override;
    // As the stop bits: a change is a line of its own ("baud 57600"), and so is one the port
    // turned down ("baud 57600 refused: ..."), since the bytes after it go at the old speed.
    bool setBaudRate(unsigned baud) override;
    std::string baudRateError() const override { return inner_.baudRateError(); }
    void flushInput() override;
    void flushOutput() override;

    void idleBeforeByte(std::chrono::nanoseconds span) override;
    void commandBegins(const std::string& name) override;
    void sentAgain(const std::string& what) override;

private:
    void entry(const std::string& what);
    void byteEntry(const char* direction, std::uint8_t value, bool secret);

    ComPort& inner_;
    std::ostream& trace_;
    std::function<double()> clockMs_;
    SecretByteFollower secrets_;
    StopBits stopBits_ = StopBits::One;
    unsigned baud_ = kMonitorBaud;
};

}  // namespace tarvo
