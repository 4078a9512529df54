#include <sys/file.h>

#include <cerrno>

#include "platform/port_lock.h"

namespace tarvo {

LockOutcome LockExclusively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return LockOutcome::Locked;
    }
    return errno == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::Failed;
}

void Unlock(int fd) {
    ::flock(fd, LOCK_UN);
}

}  // namespace tarvo
