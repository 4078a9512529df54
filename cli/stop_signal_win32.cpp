#include <windows.h>

#include <atomic>

#include "cli/stop_signal.h"

namespace tarvo {

namespace {

std::atomic<bool> gRaised{false};
HANDLE gStopEvent = nullptr;
std::atomic<bool> gInstalled{false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            gRaised = true;
            SetEvent(gStopEvent);
            // Handled: the job stops at its run end, which leaves the target unpowered.
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            gRaised = true;
            SetEvent(gStopEvent);
            // The system ends the process as soon as this returns, and at the latest after
            // 5 s: holding it here gives the run its end (DTR off) first. The job's own exit
            // ends the process, this thread with it.
            Sleep(4500);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void StopSignal::install() {
    if (gInstalled.exchange(true)) {
        return;
    }
    gStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopSignal::raised() {
    return gRaised;
}

int StopSignal::wakeFd() {
    return -1;
}

void StopSignal::drainWakeFd() {}

void* StopSignal::wakeEvent() {
    return gStopEvent;
}

}  // namespace tarvo
