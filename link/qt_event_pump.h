#pragma once
// The event pump over the Qt event loop. A wait blocks in the loop until something arrives:
// a byte (the serial port's notifier), Timer1, or an operator action. It costs no CPU.

#include <QObject>
#include <QTimer>
#include <functional>

#include "link/event_pump.h"

namespace tarvo {

class QtEventPump : public QObject, public EventPump {
    Q_OBJECT

public:
    explicit QtEventPump(QObject* parent = nullptr);

    void pumpOnce() override;
    void pumpPending() override;
    void startTimer(int milliseconds, std::function<void()> onExpiry) override;
    void stopTimer() override;

private:
    void onTimeout();

    QTimer timer_;
    std::function<void()> onExpiry_;
};

}  // namespace tarvo
