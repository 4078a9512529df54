#pragma once
// Ctrl-C (SIGINT), SIGTERM and SIGHUP as the operator's stop. The handler only latches a flag and
// writes a byte into a pipe, so a wait blocked in the Qt event loop wakes up; everything else
// happens on the main thread, in the event pump (see StopOnSignalPump).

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
};

}  // namespace tarvo
