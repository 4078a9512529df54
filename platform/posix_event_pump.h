#pragma once
// The event pump of a build without Qt on POSIX: one poll over the port, a timerfd (which times
// the line's idle spans to the nanosecond as well as the time-outs) and the stop signal's
// pipe. A wait blocks in poll until one of them is ready; it costs no CPU.

#include <functional>

#include "link/event_pump.h"
#include "platform/posix_com_port.h"

namespace tarvo {

class PosixEventPump : public EventPump {
public:
    // `stopFd` is readable once the operator's stop came (the signal pipe); the pump wakes for
    // it once and leaves the stop to StopOnSignalPump. -1 for none.
    PosixEventPump(PosixComPort& port, int stopFd);
    ~PosixEventPump() override;
    PosixEventPump(const PosixEventPump&) = delete;
    PosixEventPump& operator=(const PosixEventPump&) = delete;

    void pumpOnce() override;
    void pumpPending() override;
    void startTimer(int milliseconds, std::function<void()> onExpiry) override;
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override;
    void stopTimer() override;

private:
    bool waitAndHandle(int timeoutMs);

    PosixComPort& port_;
    int stopFd_;
    bool stopSeen_ = false;
    int timerFd_;
    bool timerArmed_ = false;
    std::function<void()> onExpiry_;
};

}  // namespace tarvo
