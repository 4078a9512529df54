#include "link/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <algorithm>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace tarvo {

QtEventPump::QtEventPump(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtEventPump::onTimeout);
#ifdef __linux__
    fineTimerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fineTimerFd_ >= 0) {
        fineTimerNotifier_ =
            std::make_unique<QSocketNotifier>(fineTimerFd_, QSocketNotifier::Read, this);
        connect(fineTimerNotifier_.get(), &QSocketNotifier::activated, this,
                &QtEventPump::onFineTimerReady);
    }
#endif
}

QtEventPump::~QtEventPump() {
    fineTimerNotifier_.reset();
#ifdef __linux__
    if (fineTimerFd_ >= 0) {
        ::close(fineTimerFd_);
    }
#endif
}

void QtEventPump::pumpOnce() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtEventPump::pumpPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::startTimer(int milliseconds, std::function<void()> onExpiry) {
    disarmFineTimer();
    onExpiry_ = std::move(onExpiry);
    timer_.start(milliseconds);
}

void QtEventPump::startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) {
#ifdef __linux__
    if (fineTimerFd_ >= 0) {
        timer_.stop();
        onExpiry_ = std::move(onExpiry);
        // A zero it_value would disarm the timer: the shortest span is one nanosecond.
        const auto ns = std::max<std::int64_t>(span.count(), 1);
        itimerspec due{};
        due.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        due.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        if (timerfd_settime(fineTimerFd_, 0, &due, nullptr) == 0) {
            fineTimerArmed_ = true;
            return;
        }
        // The timer could not be armed: the expiry goes to the millisecond timer instead.
        onExpiry = std::move(onExpiry_);
    }
#endif
    EventPump::startFineTimer(span, std::move(onExpiry));
}

void QtEventPump::stopTimer() {
    timer_.stop();
    disarmFineTimer();
}

void QtEventPump::disarmFineTimer() {
#ifdef __linux__
    if (fineTimerArmed_) {
        fineTimerArmed_ = false;
        const itimerspec off{};
        timerfd_settime(fineTimerFd_, 0, &off, nullptr);
        // An expiry not yet read must not fire later for a timer that is no longer running.
        std::uint64_t expiries = 0;
        [[maybe_unused]] const auto got = ::read(fineTimerFd_, &expiries, sizeof expiries);
    }
#endif
}

void QtEventPump::onFineTimerReady() {
#ifdef __linux__
    std::uint64_t expiries = 0;
    if (::read(fineTimerFd_, &expiries, sizeof expiries) != sizeof expiries) {
        return;  // disarmed in the meantime
    }
    fineTimerArmed_ = false;
#endif
    onTimeout();
}

void QtEventPump::onTimeout() {
    // The callback may start the timer again and so replace itself; run a copy.
    std::function<void()> expiry = onExpiry_;
    if (expiry) {
        expiry();
    }
}

}  // namespace tarvo
