#include <io.h>
#include <windows.h>

#include "platform/port_lock.h"

namespace tarvo {

LockOutcome LockExclusively(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        return LockOutcome::Failed;
    }
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        return LockOutcome::Locked;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION ? LockOutcome::HeldElsewhere
                                                  : LockOutcome::Failed;
}

void Unlock(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE) {
        OVERLAPPED whole{};
        UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
    }
}

}  // namespace tarvo
