#include "link/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tarvo {

QtEventPump::QtEventPump(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtEventPump::onTimeout);
}

void QtEventPump::pumpOnce() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtEventPump::pumpPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::startTimer(int milliseconds, std::function<void()> onExpiry) {
    onExpiry_ = std::move(onExpiry);
    timer_.start(milliseconds);
}

void QtEventPump::stopTimer() {
    timer_.stop();
}

void QtEventPump::onTimeout() {
    // The callback may start the timer again and so replace itself; run a copy.
    std::function<void()> expiry = onExpiry_;
    if (expiry) {
        expiry();
    }
}

}  // namespace tarvo
