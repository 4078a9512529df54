#pragma once
// The lock that keeps a second program off an open serial port (and off the serial-number
// state file's lock file): flock on POSIX (port_lock_posix.cpp). Windows needs none for a port,
// which it opens for one program only; for a file it is LockFileEx (port_lock_win32.cpp).

#include <string>

namespace tarvo {

enum class LockOutcome { Locked, HeldElsewhere, Failed };

// An exclusive lock on the open file `fd`, without waiting; it lasts until fd is closed.
LockOutcome LockExclusively(int fd);
// Gives the lock back before fd is closed, for a file that is locked one record at a time.
void Unlock(int fd);

}  // namespace tarvo
