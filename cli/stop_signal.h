#pragma once
// Ctrl-C (SIGINT), SIGTERM and SIGHUP as the operator's stop. The handler only latches a flag and
// writes a byte into a pipe, so a wait blocked in the Qt event loop wakes up; everything else
// happens on the main thread, in the event pump (see StopOnSignalPump). On Windows, Ctrl+C and
// Ctrl+Break, a closed console window, a log-off and a shut-down reach a handler set with
// SetConsoleCtrlHandler instead, which sets an event (stop_signal_posix.cpp, _win32.cpp).

namespace tarvo {

class StopSignal {
public:
    // Installs the handlers once (and ignores SIGPIPE); later calls do nothing.
    static void install();
    static bool raised();
    // The pipe's read end: readable once a signal came. -1 before install().
    static int wakeFd();
    // Empties the pipe, so a notifier on wakeFd() does not fire again for the same signal.
    static void drainWakeFd();
#ifdef _WIN32
    // A manual-reset event, set once a stop came and never reset: every wait of every target
    // can wake for it. A null handle before install().
    static void* wakeEvent();
#endif
};

}  // namespace tarvo
