#include "link/qt_com_port.h"

#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include <QFileInfo>

#include "link/line_speed.h"
#include "link/port_device.h"
#include "platform/serial_low_latency.h"

namespace tarvo {
namespace {

// Qt keeps what flush() could not hand to the driver yet; the link only asks for room for one
// byte at a time, so any bound well above that will do.
constexpr qint64 kOutputBufferBytes = 4096;

// Qt locks a port through a file named "LCK.." and the port's path (less a leading "/dev/",
// each "/" made "_"), so a path longer than a file name may be fails as a locking error, which
// Qt reports as a permission error.
constexpr std::size_t kLongestFileName = 255;

std::size_t LockFileNameLength(const std::string& device) {
    std::string_view name = device;
    if (name.starts_with("/dev/")) {
        name.remove_prefix(5);
    }
    return 5 + name.size();
}

std::string DescribeOpenFailure(QSerialPort::SerialPortError error, const QString& qtText,
                                const std::string& device) {
    const std::string detail = qtText.toStdString();
    if (const std::size_t length = LockFileNameLength(PortDevicePath(device));
        length > kLongestFileName) {
        return "the path of the device " + device + " is too long to lock the port: its lock " +
               "file's name (\"LCK..\" and the path) would have " + std::to_string(length) +
               " characters, more than the " + std::to_string(kLongestFileName) +
               " a file name can have (" + detail + ")";
    }
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return "the device " + device + " does not exist (" + detail + ")";
        case QSerialPort::PermissionError:
            // Qt reports a port held by another program and a refused permission alike; only
            // its text tells them apart.
            if (qtText.contains(QStringLiteral("lock"), Qt::CaseInsensitive)) {
                // Under another name, perhaps: the lock is the device's own.
                const std::string locked = PortDevicePath(device);
                return "the device " + device + (locked == device ? "" : " (" + locked + ")") +
                       " is busy: another program is using it (" + detail + ")";
            }
            return "permission denied for " + device + " (" + detail +
                   "). Add your user to the dialout group (sudo usermod -aG dialout $USER), "
                   "then log out and in again.";
        case QSerialPort::OpenError:
            return "the device " + device + " is already open (" + detail + ")";
        default:
            return detail.empty() ? std::string("unknown error") : detail;
    }
}

}  // namespace

QtComPort::QtComPort(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::errorOccurred, this, &QtComPort::onError);
}

QtComPort::~QtComPort() {
    close();
}

void QtComPort::setDevicePath(const std::string& path) {
    path_ = path;
}

bool QtComPort::open() {
    close();
    openError_.clear();
    adapterNotice_.clear();
    deviceLost_ = false;
    closeQueued_ = false;
    const std::string device = devicePath();
    if (device.empty()) {
        openError_ = "no port has been chosen";
        return false;
    }
    // Qt locks the port by the name it is given: given the device itself, a link to the port
    // (a /dev/serial/by-id name, "./link-to-it") takes the same lock as its device's own name.
    port_.setPortName(QString::fromStdString(PortDevicePath(device)));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    stopBits_ = StopBits::One;
    baud_ = kMonitorBaud;
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port_.error();
        QSerialPort::SerialPortError kind = error;
        if (kind != QSerialPort::PermissionError &&
            !QFileInfo::exists(QString::fromStdString(device))) {
            kind = QSerialPort::DeviceNotFoundError;
        }
        openError_ = DescribeOpenFailure(kind, port_.errorString(), device);
        port_.clearError();
        return false;
    }
    lowLatency_ = requestLowLatency();
    if (!*lowLatency_) {
        adapterNotice_ = latencyTimer_.lowerForDevice(device);
    }
    return true;
}

std::string QtComPort::openError() const {
    return openError_;
}

bool QtComPort::isOpen() const {
    return port_.isOpen();
}

void QtComPort::close() {
    if (port_.isOpen()) {
        port_.close();
    }
    port_.clearError();
}

void QtComPort::setModemLine(bool (QSerialPort::*set)(bool), bool on) {
    if (!port_.isOpen()) {
        return;
    }
    if (!(port_.*set)(on)) {
        if (port_.error() == QSerialPort::UnsupportedOperationError) {
            modemLinesWork_ = false;
        }
        port_.clearError();
    }
}

void QtComPort::setDtr(bool on) {
    setModemLine(&QSerialPort::setDataTerminalReady, on);
}

void QtComPort::setRts(bool on) {
    setModemLine(&QSerialPort::setRequestToSend, on);
}

bool QtComPort::byteWaiting() {
    return port_.isOpen() && port_.bytesAvailable() > 0;
}

std::uint8_t QtComPort::readByte() {
    char value = 0;
    port_.getChar(&value);
    return static_cast<std::uint8_t>(value);
}

int QtComPort::outputFree() {
    if (!port_.isOpen()) {
        return 0;
    }
    return static_cast<int>(std::max<qint64>(0, kOutputBufferBytes - port_.bytesToWrite()));
}

void QtComPort::writeByte(std::uint8_t value) {
    if (!port_.isOpen()) {
        return;
    }
    const char byte = static_cast<char>(value);
    // With nothing queued in Qt's buffer the byte goes straight to the driver: QSerialPort's
    // write() would arm and disarm its write notifier for every byte, which costs each round
    // trip of the monitor's byte-by-byte echo two extra wake-ups.
    if (port_.bytesToWrite() == 0 && ::write(port_.handle(), &byte, 1) == 1) {
        return;
    }
    port_.write(&byte, 1);
    // write() only queues; flush() hands the byte to the driver now, without waiting for it
    // to leave the wire, so the echo can come back while the pump waits.
    port_.flush();
}

void QtComPort::writeBytes(std::span<const std::uint8_t> bytes) {
    if (!port_.isOpen() || bytes.empty()) {
        return;
    }
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    qint64 size = static_cast<qint64>(bytes.size());
    // One write, so that the driver has them all before the first has left the wire; what it
    // did not take goes through Qt's buffer right behind.
    if (port_.bytesToWrite() == 0) {
        const ssize_t taken = ::write(port_.handle(), data, bytes.size());
        if (taken > 0) {
            data += taken;
            size -= taken;
        }
    }
    if (size > 0) {
        port_.write(data, size);
        port_.flush();
    }
}

void QtComPort::setStopBits(StopBits stopBits) {
    if (!port_.isOpen() || stopBits == stopBits_) {
        return;
    }
    if (port_.setStopBits(stopBits == StopBits::Two ? QSerialPort::TwoStop
                                                    : QSerialPort::OneStop)) {
        stopBits_ = stopBits;
    } else {
        port_.clearError();
    }
}

bool QtComPort::setBaudRate(unsigned baud) {
    baudRateError_.clear();
    if (!IsLineSpeed(baud)) {
        baudRateError_ = NotALineSpeedText(baud);
        return false;
    }
    if (!port_.isOpen()) {
        baudRateError_ = "the port is not open";
        return false;
    }
    if (baud == baud_) {
        return true;
    }
    if (!port_.setBaudRate(static_cast<qint32>(baud))) {
        baudRateError_ = "the device " + devicePath() + " does not take " + std::to_string(baud) +
                         " baud (" + port_.errorString().toStdString() + ")";
        port_.clearError();
        port_.setBaudRate(static_cast<qint32>(baud_));
        return false;
    }
    baud_ = baud;
    return true;
}

void QtComPort::flushInput() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Input);
    }
}

void QtComPort::flushOutput() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Output);
    }
}

bool QtComPort::farEndHungUp() const {
    pollfd hangUp{static_cast<int>(port_.handle()), POLLIN, 0};
    return port_.isOpen() && ::poll(&hangUp, 1, 0) == 1 && (hangUp.revents & POLLHUP) != 0;
}

void QtComPort::onError(QSerialPort::SerialPortError error) {
    // The device went away: an adapter unplugged (Qt has stopped reading it), or the far end
    // of a terminal closed, which the driver reports as a hang-up; Qt then reads nothing and
    // reports a read error at every turn of the event loop, for as long as the port is open.
    // Everything else (a read time-out, a modem-line call a pty refuses) is not fatal.
    const bool gone =
        error == QSerialPort::ResourceError || (error == QSerialPort::ReadError && farEndHungUp());
    if (!gone || closeQueued_) {
        return;
    }
    // The port is closed once this signal has returned (not inside the port's own notifier).
    // A waiting read then runs into its time-out, "Device Not Response", and the run end names
    // the device that went; an idle window is told at once.
    deviceLost_ = true;
    closeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            close();
            emit deviceWentAway();
        },
        Qt::QueuedConnection);
}

bool QtComPort::takeDeviceLost() {
    return std::exchange(deviceLost_, false);
}

std::string QtComPort::takeAdapterNotice() {
    return std::exchange(adapterNotice_, {});
}

bool QtComPort::requestLowLatency() {
    // Drivers that do not know the request refuse it; the adapter's own latency timer is then
    // the way (see LatencyTimerTuner).
    return RequestLowLatency(static_cast<int>(port_.handle()));
}

}  // namespace tarvo
