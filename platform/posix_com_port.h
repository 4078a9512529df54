#pragma once
// The serial port seam over termios, for a build without Qt: the device opened non-blocking
// and locked against a second program (PortLock), 8N1 raw at 9600 baud until a speed change,
// DTR and RTS through TIOCMBIS/TIOCMBIC. Reads and writes never block; the event pump polls
// fd() for both.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "link/com_port.h"
#include "link/latency_timer_tuner.h"

namespace tarvo {

class PosixComPort : public ComPort {
public:
    PosixComPort() = default;
    ~PosixComPort() override;
    PosixComPort(const PosixComPort&) = delete;
    PosixComPort& operator=(const PosixComPort&) = delete;

    void setDevicePath(const std::string& path) override { path_ = path; }
    bool open() override;
    std::string openError() const override { return openError_; }
    std::string deviceName() const override { return path_; }

    bool isOpen() const override { return fd_ >= 0; }
    void setDtr(bool on) override;
    void setRts(bool on) override;
    bool canDriveModemLines() const override { return modemLinesWork_; }
    bool takeDeviceLost() override;
    std::string takeAdapterNotice() override;
    std::optional<bool> lowLatencyGranted() const override { return lowLatency_; }

    bool byteWaiting() override;
    std::uint8_t readByte() override;
    int outputFree() override;
    void writeByte(std::uint8_t value) override;
    void writeBytes(std::span<const std::uint8_t> bytes) override;
    void setStopBits(StopBits stopBits) override;
    bool setBaudRate(unsigned baud) override;
    std::string baudRateError() const override { return baudRateError_; }
    void flushInput() override;
    void flushOutput() override;

    void close();

    // For the pump's poll: the device, and whether bytes wait to be written.
    int fd() const { return fd_; }
    bool writePending() const { return !queued_.empty(); }
    // Reads what has arrived and writes what the driver takes now.
    void service();

private:
    void readAvailable();
    void writeQueued();
    void modemLine(unsigned long request, bool on);
    void lose();

    std::string path_;
    std::string openError_;
    int fd_ = -1;
    std::deque<std::uint8_t> received_;
    std::deque<std::uint8_t> queued_;
    StopBits stopBits_ = StopBits::One;
    unsigned baud_ = 9600;
    std::string baudRateError_;
    bool modemLinesWork_ = true;
    bool deviceLost_ = false;
    LatencyTimerTuner latencyTimer_;
    std::string adapterNotice_;
    std::optional<bool> lowLatency_;
};

}  // namespace tarvo
