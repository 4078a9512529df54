#pragma once
// The serial port seam over QSerialPort, for real ports and pseudo-terminals. Reading and
// writing never block: bytes arrive through the port's notifier while the event pump waits.

#include <QObject>
#include <QSerialPort>
#include <filesystem>
#include <string>

#include "link/com_port.h"
#include "link/latency_timer_tuner.h"

namespace tarvo {

class QtComPort : public QObject, public ComPort {
    Q_OBJECT

public:
    explicit QtComPort(QObject* parent = nullptr);
    ~QtComPort() override;

    void setDevicePath(const std::string& path) override;
    std::string devicePath() const { return path_; }
    // Where sysfs is, for the USB adapters' latency timers; a test gives a folder of its own.
    void setSysfsRoot(const std::filesystem::path& root) {
        latencyTimer_ = LatencyTimerTuner(root);
    }

    bool open() override;
    std::string openError() const override;
    std::string deviceName() const override { return devicePath(); }

    bool isOpen() const override;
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
    // Only a change reaches the driver (a USB adapter may take each as a control transfer).
    void setStopBits(StopBits stopBits) override;
    // As the stop bits: only a change reaches the driver.
    bool setBaudRate(unsigned baud) override;
    std::string baudRateError() const override { return baudRateError_; }
    void flushInput() override;
    void flushOutput() override;

    void close();

signals:
    // The device went away while open (an adapter unplugged, the far end of a terminal
    // closed): once, when the port has found it out; the port closes right after.
    void deviceWentAway();

private:
    void onError(QSerialPort::SerialPortError error);
    // Whether the driver says the far end has hung up (a terminal's other side closed).
    bool farEndHungUp() const;
    void setModemLine(bool (QSerialPort::*set)(bool), bool on);
    // Whether the driver took the low-latency flag.
    bool requestLowLatency();

    QSerialPort port_;
    std::string path_;
    std::string openError_;
    LatencyTimerTuner latencyTimer_;
    std::string adapterNotice_;
    bool modemLinesWork_ = true;
    StopBits stopBits_ = StopBits::One;
    unsigned baud_ = 9600;
    std::string baudRateError_;
    bool deviceLost_ = false;
    bool closeQueued_ = false;  // the device went: the port closes once Qt has returned
    std::optional<bool> lowLatency_;
};

}  // namespace tarvo
