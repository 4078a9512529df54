#pragma once
// The event pump over Win32: one WaitForMultipleObjects over the port's pending read and write,
// a waitable timer and the stop event (Ctrl+C through SetConsoleCtrlHandler). A wait blocks
// there until one of them is signalled; it costs no CPU.
//
// The waitable timer counts in 100 ns steps, so the line's idle times (fractions of a
// millisecond) are timed by the same timer as the time-outs.

#include <windows.h>

#include <functional>

#include "link/event_pump.h"
#include "platform/win32_com_port.h"

namespace tarvo {

class Win32EventPump : public EventPump {
public:
    // `stopEvent` is signalled once the operator's stop came, and stays so; the pump wakes for
    // it once and then leaves it to the stop's handling. INVALID_HANDLE_VALUE for none.
    Win32EventPump(Win32ComPort& port, HANDLE stopEvent);
    ~Win32EventPump() override;
    Win32EventPump(const Win32EventPump&) = delete;
    Win32EventPump& operator=(const Win32EventPump&) = delete;

    void pumpOnce() override;
    void pumpPending() override;
    void startTimer(int milliseconds, std::function<void()> onExpiry) override;
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override;
    void stopTimer() override;

private:
    // Waits up to `milliseconds` for one event and handles it; false when none came.
    bool waitAndHandle(DWORD milliseconds);
    void fireTimer();

    // NtDelayExecution, under Wine only: Wine's waitable timers wake on whole milliseconds (its
    // server waits in milliseconds), so a span of a fraction of one would last up to a whole
    // one. Wine sleeps NtDelayExecution's 100 ns steps with the system's own fine sleep.
    using PreciseSleep = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* span);
    PreciseSleep preciseSleep_ = nullptr;
    std::chrono::steady_clock::time_point due_;

    Win32ComPort& port_;
    HANDLE stopEvent_;
    bool stopSeen_ = false;
    HANDLE timer_;
    bool timerArmed_ = false;
    std::function<void()> onExpiry_;
};

}  // namespace tarvo
