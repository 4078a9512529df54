#pragma once
// The serial port seam over QSerialPort, for real ports and pseudo-terminals. Reading and
// writing never block: bytes arrive through the port's notifier while the event pump waits.

#include <QObject>
#include <QSerialPort>
#include <array>
#include <string>

#include "link/com_port.h"

namespace tarvo {

class QtComPort : public QObject, public ComPort {
    Q_OBJECT

public:
    // The devices "Com1".."Com4" stand for.
    static constexpr std::array<const char*, 4> kDefaultDevices{"/dev/ttyS0", "/dev/ttyS1",
                                                                "/dev/ttyS2", "/dev/ttyS3"};

    explicit QtComPort(QObject* parent = nullptr);
    ~QtComPort() override;

    // A device to open whatever port number is chosen (the command line's --port, a test's
    // pseudo-terminal); an empty path goes back to the Com1..Com4 mapping.
    void setDevicePath(const std::string& path);
    std::string devicePath() const;

    void setPortNumber(int number) override;
    bool open() override;
    std::string openError() const override;
    std::string deviceName() const override { return devicePath(); }

    bool isOpen() const override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    bool canDriveModemLines() const override { return modemLinesWork_; }
    bool takeDeviceLost() override;

    bool byteWaiting() override;
    std::uint8_t readByte() override;
    int outputFree() override;
    void writeByte(std::uint8_t value) override;
    void flushInput() override;
    void flushOutput() override;

    void close();

private:
    void onError(QSerialPort::SerialPortError error);
    void setModemLine(bool (QSerialPort::*set)(bool), bool on);
    void requestLowLatency();

    QSerialPort port_;
    int portNumber_ = 1;
    std::string explicitPath_;
    std::string openError_;
    bool modemLinesWork_ = true;
    bool deviceLost_ = false;
};

}  // namespace tarvo
