#include "platform/posix_event_pump.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace tarvo {

PosixEventPump::PosixEventPump(PosixComPort& port, int stopFd)
    : port_(port),
      stopFd_(stopFd),
      timerFd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (timerFd_ < 0) {
        throw std::runtime_error("no timer for the event pump");
    }
}

PosixEventPump::~PosixEventPump() {
    ::close(timerFd_);
}

bool PosixEventPump::waitAndHandle(int timeoutMs) {
    pollfd watched[3];
    nfds_t count = 0;
    const int portAt = port_.isOpen() ? static_cast<int>(count++) : -1;
    if (portAt >= 0) {
        watched[portAt] = {port_.fd(),
                           static_cast<short>(POLLIN | (port_.writePending() ? POLLOUT : 0)), 0};
    }
    const int timerAt = timerArmed_ ? static_cast<int>(count++) : -1;
    if (timerAt >= 0) {
        watched[timerAt] = {timerFd_, POLLIN, 0};
    }
    const int stopAt = !stopSeen_ && stopFd_ >= 0 ? static_cast<int>(count++) : -1;
    if (stopAt >= 0) {
        watched[stopAt] = {stopFd_, POLLIN, 0};
    }
    if (count == 0 || ::poll(watched, count, timeoutMs) <= 0) {
        return false;
    }
    if (portAt >= 0 && watched[portAt].revents != 0) {
        port_.service();
    }
    if (timerAt >= 0 && (watched[timerAt].revents & POLLIN) != 0) {
        std::uint64_t expiries = 0;
        if (::read(timerFd_, &expiries, sizeof expiries) == sizeof expiries) {
            timerArmed_ = false;
            // The callback may start the timer again and so replace itself; run a copy.
            std::function<void()> expiry = onExpiry_;
            if (expiry) {
                expiry();
            }
        }
    }
    if (stopAt >= 0 && watched[stopAt].revents != 0) {
        stopSeen_ = true;  // the pipe stays full for every other wait that watches it
    }
    return true;
}

void PosixEventPump::pumpOnce() {
    waitAndHandle(-1);
}

void PosixEventPump::pumpPending() {
    for (int handled = 0; handled < 64 && waitAndHandle(0); ++handled) {
    }
}

void PosixEventPump::startTimer(int milliseconds, std::function<void()> onExpiry) {
    startFineTimer(std::chrono::milliseconds(std::max(milliseconds, 0)), std::move(onExpiry));
}

void PosixEventPump::startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) {
    onExpiry_ = std::move(onExpiry);
    // A zero it_value would disarm the timer: the shortest span is one nanosecond.
    const auto ns = std::max<std::int64_t>(span.count(), 1);
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    due.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    timerArmed_ = ::timerfd_settime(timerFd_, 0, &due, nullptr) == 0;
}

void PosixEventPump::stopTimer() {
    const itimerspec off{};
    ::timerfd_settime(timerFd_, 0, &off, nullptr);
    // An expiry not yet read must not fire later for a timer that is no longer running.
    std::uint64_t expiries = 0;
    [[maybe_unused]] const auto got = ::read(timerFd_, &expiries, sizeof expiries);
    timerArmed_ = false;
}

}  // namespace tarvo
