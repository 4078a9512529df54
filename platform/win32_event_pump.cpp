#include "platform/win32_event_pump.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvo {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

HANDLE CreateFineTimer() {
    // Windows 10 from 1803 on keeps a high-resolution timer to its span; older systems (and
    // Wine) refuse the flag and give the ordinary one.
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    if (timer == nullptr) {
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return timer;
}

// Stops the timer and takes back an expiry nobody waited for: Wine keeps a timer signalled
// through the next SetWaitableTimer, so that expiry would end the next span at once.
void DisarmTimer(HANDLE timer) {
    CancelWaitableTimer(timer);
    WaitForSingleObject(timer, 0);
}

// Spans shorter than this sleep in NtDelayExecution under Wine; longer ones (the time-outs)
// wait on the timer with the port and the stop.
constexpr auto kPreciseSleepBelow = std::chrono::milliseconds(2);

}  // namespace

Win32EventPump::Win32EventPump(Win32ComPort& port, HANDLE stopEvent)
    : port_(port), stopEvent_(stopEvent), timer_(CreateFineTimer()) {
    if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) {
        preciseSleep_ = reinterpret_cast<PreciseSleep>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
    }
}

Win32EventPump::~Win32EventPump() {
    CloseHandle(timer_);
}

bool Win32EventPump::waitAndHandle(DWORD milliseconds) {
    std::vector<HANDLE> handles = port_.waitHandles();
    const std::size_t portHandles = handles.size();
    const bool watchTimer = timerArmed_;
    if (watchTimer) {
        handles.push_back(timer_);
    }
    const bool watchStop = !stopSeen_ && stopEvent_ != INVALID_HANDLE_VALUE && stopEvent_;
    if (watchStop) {
        handles.push_back(stopEvent_);
    }
    if (handles.empty()) {
        // Nothing could ever wake this wait: a logic fault, as in the paced pump, rather than a
        // hang. The link always has a timer running when it waits.
        return false;
    }
    const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                                FALSE, milliseconds);
    if (result == WAIT_TIMEOUT || result == WAIT_FAILED || result < WAIT_OBJECT_0 ||
        result >= WAIT_OBJECT_0 + handles.size()) {
        return false;
    }
    const std::size_t index = result - WAIT_OBJECT_0;
    if (index < portHandles) {
        port_.service();
    } else if (watchTimer && index == portHandles) {
        fireTimer();
    } else {
        // The stop itself is read by the stop pump around this one (StopOnSignalPump).
        stopSeen_ = true;
    }
    return true;
}

void Win32EventPump::fireTimer() {
    timerArmed_ = false;
    // The callback may start the timer again and so replace itself; run a copy.
    std::function<void()> expiry = onExpiry_;
    if (expiry) {
        expiry();
    }
}

void Win32EventPump::pumpOnce() {
    if (preciseSleep_ != nullptr && timerArmed_) {
        const auto left = due_ - std::chrono::steady_clock::now();
        // What is there already comes first; only a short idle span of the line sleeps, and
        // the pending read keeps what arrives meanwhile.
        if (left < kPreciseSleepBelow && !waitAndHandle(0)) {
            if (left > std::chrono::steady_clock::duration::zero()) {
                LARGE_INTEGER span;
                span.QuadPart = -std::max<std::int64_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100, 1);
                preciseSleep_(FALSE, &span);
            }
            DisarmTimer(timer_);
            fireTimer();
        }
        if (left < kPreciseSleepBelow) {
            return;
        }
    }
    waitAndHandle(INFINITE);
}

void Win32EventPump::pumpPending() {
    // Only what is signalled now; a bound so a port that completes at once cannot hold it.
    for (int handled = 0; handled < 64 && waitAndHandle(0); ++handled) {
    }
}

void Win32EventPump::startTimer(int milliseconds, std::function<void()> onExpiry) {
    startFineTimer(std::chrono::milliseconds(std::max(milliseconds, 0)), std::move(onExpiry));
}

void Win32EventPump::startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) {
    onExpiry_ = std::move(onExpiry);
    // Negative: relative to now, in 100 ns steps; at least one step, as zero would be "now".
    const std::int64_t steps = std::max<std::int64_t>((span.count() + 99) / 100, 1);
    LARGE_INTEGER due;
    due.QuadPart = -steps;
    due_ = std::chrono::steady_clock::now() + span;
    timerArmed_ = SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0;
}

void Win32EventPump::stopTimer() {
    DisarmTimer(timer_);
    timerArmed_ = false;
}

}  // namespace tarvo
