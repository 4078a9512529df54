#pragma once
// The event pump over the Qt event loop. A wait blocks in the loop until something arrives:
// a byte (the serial port's notifier), the wait timer, or an operator action. It costs no CPU.
//
// Qt's timers count whole milliseconds; the line's idle times are a fraction of one. On Linux
// the fine timer is a timerfd watched by the event loop, so it too blocks until it expires.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "link/event_pump.h"

class QSocketNotifier;

namespace tarvo {

class QtEventPump : public QObject, public EventPump {
    Q_OBJECT

public:
    explicit QtEventPump(QObject* parent = nullptr);
    ~QtEventPump() override;

    void pumpOnce() override;
    void pumpPending() override;
    void startTimer(int milliseconds, std::function<void()> onExpiry) override;
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override;
    void stopTimer() override;

private:
    void onTimeout();
    void onFineTimerReady();
    void disarmFineTimer();

    QTimer timer_;
    int fineTimerFd_ = -1;
    bool fineTimerArmed_ = false;
    std::unique_ptr<QSocketNotifier> fineTimerNotifier_;
    std::function<void()> onExpiry_;
};

}  // namespace tarvo
