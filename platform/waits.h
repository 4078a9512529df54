#pragma once
// Waits outside the event pump that also end for the operator's stop (waits_posix.cpp,
// waits_win32.cpp): standard input for the next board or a security code, the paced built-in
// chip's next event.

#include <chrono>

namespace tarvo {

enum class WaitOutcome { Ready, Stopped, Failed };
// Blocks until `fd` can be read or, where `stopFd` is one, the stop pipe says a stop came.
// Where the system cannot wait on both (Windows), a read of fd blocks instead and a Ctrl+C
// ends it: Ready at once.
WaitOutcome WaitToRead(int fd, int stopFd);

// Sleeps `span`, or less when the stop pipe `stopFd` says a stop came: Stopped then. On
// Windows the sleep is a high-resolution waitable timer and the caller looks at the stop after
// it (the paced chip's events are a byte time apart at most).
WaitOutcome SleepOrStop(std::chrono::nanoseconds span, int stopFd);

}  // namespace tarvo
