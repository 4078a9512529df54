#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/waits.h"

namespace tarvo {

WaitOutcome WaitToRead(int, int) {
    return WaitOutcome::Ready;
}

WaitOutcome SleepOrStop(std::chrono::nanoseconds span, int) {
    // One timer per thread, made once: the paced chip sleeps between every two of its events.
    thread_local HANDLE timer = [] {
        HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002 /* high resolution */,
                                             TIMER_ALL_ACCESS);
        return made != nullptr ? made
                               : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    LARGE_INTEGER due;
    due.QuadPart = -std::max<std::int64_t>((span.count() + 99) / 100, 1);
    if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
    }
    return WaitOutcome::Ready;
}

}  // namespace tarvo
