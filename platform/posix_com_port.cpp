#include "platform/posix_com_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "link/line_speed.h"
#include "platform/port_lock.h"
#include "platform/serial_low_latency.h"

namespace tarvo {

namespace {

constexpr std::size_t kOutputBufferBytes = 4096;

// The Qt port's texts, so the two builds of tarvo-cli say the same.
std::string DescribeOpenFailure(int error, const std::string& device) {
    const std::string detail = std::strerror(error);
    switch (error) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return "the device " + device + " does not exist (" + detail + ")";
        case EACCES:
        case EPERM:
            return "permission denied for " + device + " (" + detail +
                   "). Add your user to the dialout group (sudo usermod -aG dialout $USER), "
                   "then log out and in again.";
        case EBUSY:
        case EWOULDBLOCK:
            return "the device " + device + " is busy: another program is using it (" + detail +
                   ")";
        default:
            return "the device " + device + " could not be opened (" + detail + ")";
    }
}

// termios names each speed by a constant of its own.
std::optional<speed_t> TermiosSpeed(unsigned baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        default:
            return std::nullopt;
    }
}

// Raw 8N1 without handshakes at `speed`. The driver may take the request and keep another
// speed (tcsetattr succeeds when any part of it did), so the speed is read back.
bool SetLine(int fd, StopBits stopBits, speed_t speed) {
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        return false;
    }
    ::cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | PARENB | CSTOPB | CSIZE);
    line.c_cflag |= CS8;
    if (stopBits == StopBits::Two) {
        line.c_cflag |= CSTOPB;
    }
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    ::cfsetispeed(&line, speed);
    ::cfsetospeed(&line, speed);
    if (::tcsetattr(fd, TCSANOW, &line) != 0) {
        return false;
    }
    termios taken{};
    if (::tcgetattr(fd, &taken) != 0) {
        return false;
    }
    if (::cfgetospeed(&taken) != speed || ::cfgetispeed(&taken) != speed) {
        errno = EINVAL;
        return false;
    }
    return true;
}

}  // namespace

PosixComPort::~PosixComPort() {
    close();
}

bool PosixComPort::open() {
    close();
    openError_.clear();
    adapterNotice_.clear();
    deviceLost_ = false;
    if (path_.empty()) {
        openError_ = "no port has been chosen";
        return false;
    }
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        openError_ = DescribeOpenFailure(errno, path_);
        return false;
    }
    const LockOutcome lock = LockExclusively(fd);
    if (lock != LockOutcome::Locked) {
        openError_ =
            DescribeOpenFailure(lock == LockOutcome::HeldElsewhere ? EWOULDBLOCK : errno, path_);
        ::close(fd);
        return false;
    }
    stopBits_ = StopBits::One;
    baud_ = kMonitorBaud;
    if (!SetLine(fd, stopBits_, B9600)) {
        openError_ =
            "the device " + path_ + " does not take 9600 baud, 8N1 (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    ::tcflush(fd_, TCIOFLUSH);
    lowLatency_ = RequestLowLatency(fd_);
    if (!*lowLatency_) {
        adapterNotice_ = latencyTimer_.lowerForDevice(path_);
    }
    return true;
}

void PosixComPort::close() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    received_.clear();
    queued_.clear();
}

void PosixComPort::lose() {
    // As the Qt port: the waiting read runs into its time-out, and the run's end names the
    // device that went.
    deviceLost_ = true;
    close();
}

bool PosixComPort::takeDeviceLost() {
    return std::exchange(deviceLost_, false);
}

std::string PosixComPort::takeAdapterNotice() {
    return std::exchange(adapterNotice_, {});
}

void PosixComPort::service() {
    readAvailable();
    writeQueued();
}

void PosixComPort::readAvailable() {
    std::uint8_t buffer[512];
    while (fd_ >= 0) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            received_.insert(received_.end(), buffer, buffer + got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (got == 0) {
            return;  // no byte with VMIN 0; a hang-up shows as an error
        }
        lose();
    }
}

void PosixComPort::writeQueued() {
    while (fd_ >= 0 && !queued_.empty()) {
        const std::vector<std::uint8_t> bytes(queued_.begin(), queued_.end());
        const ssize_t taken = ::write(fd_, bytes.data(), bytes.size());
        if (taken > 0) {
            queued_.erase(queued_.begin(), queued_.begin() + taken);
            continue;
        }
        if (taken < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        lose();
    }
}

bool PosixComPort::byteWaiting() {
    if (received_.empty()) {
        readAvailable();
    }
    return !received_.empty();
}

std::uint8_t PosixComPort::readByte() {
    if (received_.empty()) {
        return 0;
    }
    const std::uint8_t value = received_.front();
    received_.pop_front();
    return value;
}

int PosixComPort::outputFree() {
    if (fd_ < 0) {
        return 0;
    }
    writeQueued();
    return static_cast<int>(kOutputBufferBytes - std::min(queued_.size(), kOutputBufferBytes));
}

void PosixComPort::writeByte(std::uint8_t value) {
    const std::uint8_t bytes[] = {value};
    writeBytes(bytes);
}

void PosixComPort::writeBytes(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || bytes.empty()) {
        return;
    }
    // One write for all of them, so the driver has them all before the first has gone.
    queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    writeQueued();
}

void PosixComPort::setStopBits(StopBits stopBits) {
    if (fd_ < 0 || stopBits == stopBits_) {
        return;
    }
    if (SetLine(fd_, stopBits, *TermiosSpeed(baud_))) {
        stopBits_ = stopBits;
    }
}

bool PosixComPort::setBaudRate(unsigned baud) {
    baudRateError_.clear();
    const std::optional<speed_t> speed = IsLineSpeed(baud) ? TermiosSpeed(baud) : std::nullopt;
    if (!speed) {
        baudRateError_ = NotALineSpeedText(baud);
        return false;
    }
    if (fd_ < 0) {
        baudRateError_ = "the port is not open";
        return false;
    }
    if (baud == baud_) {
        return true;
    }
    if (!SetLine(fd_, stopBits_, *speed)) {
        baudRateError_ = "the device " + path_ + " does not take " + std::to_string(baud) +
                         " baud (" + std::strerror(errno) + ")";
        // What the driver kept of the request is undone.
        SetLine(fd_, stopBits_, *TermiosSpeed(baud_));
        return false;
    }
    baud_ = baud;
    return true;
}

void PosixComPort::modemLine(unsigned long request, bool on) {
    if (fd_ < 0) {
        return;
    }
    const int line = static_cast<int>(request);
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0 &&
        (errno == ENOTTY || errno == EINVAL)) {
        modemLinesWork_ = false;  // a pseudo-terminal: told once, as with Qt
    }
}

void PosixComPort::setDtr(bool on) {
    modemLine(TIOCM_DTR, on);
}

void PosixComPort::setRts(bool on) {
    modemLine(TIOCM_RTS, on);
}

void PosixComPort::flushInput() {
    if (fd_ >= 0) {
        ::tcflush(fd_, TCIFLUSH);
    }
    received_.clear();
}

void PosixComPort::flushOutput() {
    if (fd_ >= 0) {
        ::tcflush(fd_, TCOFLUSH);
    }
    queued_.clear();
}

}  // namespace tarvo
