#include "simlink/bare_pty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarvo {
namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds kBitTime{104'167};
constexpr nanoseconds kIdleAfterByte = 3 * kBitTime / 2;
constexpr nanoseconds kIdleAfterCommand = 11 * kBitTime + kIdleAfterByte;

}  // namespace

BarePtyHost::BarePtyHost(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    termios settings{};
    tcgetattr(fd_, &settings);
    cfmakeraw(&settings);
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    tcsetattr(fd_, TCSANOW, &settings);
}

BarePtyHost::~BarePtyHost() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void BarePtyHost::send(std::uint8_t value) {
    const auto due = quietUntil_.time_since_epoch();
    const auto ns = std::chrono::duration_cast<nanoseconds>(due).count();
    const timespec until{static_cast<time_t>(ns / 1'000'000'000),
                         static_cast<long>(ns % 1'000'000'000)};
    // steady_clock is CLOCK_MONOTONIC on Linux.
    while (Clock::now() < quietUntil_ &&
           clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    [[maybe_unused]] const auto written = ::write(fd_, &value, 1);
}

std::optional<std::uint8_t> BarePtyHost::read(std::chrono::milliseconds timeout) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) != 1 || (fd.revents & POLLIN) == 0) {
        return std::nullopt;
    }
    std::uint8_t value = 0;
    if (::read(fd_, &value, 1) != 1) {
        return std::nullopt;
    }
    quietUntil_ = std::max(quietUntil_, Clock::now() + kIdleAfterByte);
    return value;
}

bool BarePtyHost::hungUp(std::chrono::milliseconds timeout) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) != 1) {
        return false;
    }
    std::uint8_t value = 0;
    return (fd.revents & (POLLHUP | POLLERR)) != 0 || ::read(fd_, &value, 1) <= 0;
}

bool BarePtyHost::sendEchoed(std::uint8_t value) {
    send(value);
    return read() == value && read() == value;
}

std::optional<std::uint8_t> BarePtyHost::securityCode(const std::array<std::uint8_t, 8>& code) {
    for (std::uint8_t value : code) {
        if (!sendEchoed(value)) {
            return std::nullopt;
        }
    }
    return read();
}

bool BarePtyHost::sendCommand(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (!sendEchoed(value)) {
            return false;
        }
    }
    quietUntil_ = std::max(quietUntil_, Clock::now() + kIdleAfterCommand);
    return true;
}

std::optional<std::uint8_t> BarePtyHost::monitorRead(std::uint16_t address) {
    if (!sendCommand(
            {0x4A, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)})) {
        return std::nullopt;
    }
    return read();
}

bool BarePtyHost::monitorWrite(std::uint16_t address, std::uint8_t value) {
    return sendCommand(
        {0x49, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), value});
}

}  // namespace tarvo
