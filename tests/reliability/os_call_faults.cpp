#include "tests/reliability/os_call_faults.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tarvo::reliability {
namespace {

// One fault at a time; plain data so that the interposed calls never allocate.
struct Armed {
    bool on = false;
    OsCall call = OsCall::Open;
    int error = 0;
    char prefix[4096] = {};
    long bytesLeft = 0;
    int failures = 0;
};

Armed armed;

bool Matches(const char* path) {
    return path != nullptr && std::strncmp(path, armed.prefix, std::strlen(armed.prefix)) == 0;
}

bool DescriptorMatches(int fd) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const long length = ::syscall(SYS_readlink, link, path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    return Matches(path);
}

bool Strikes(OsCall call, bool matches) {
    if (!armed.on || armed.call != call || !matches) {
        return false;
    }
    ++armed.failures;
    errno = armed.error;
    return true;
}

}  // namespace

OsCallFault::OsCallFault(OsCall call, int error, std::string pathPrefix, long bytesAllowed) {
    armed = Armed{};
    armed.call = call;
    armed.error = error;
    std::snprintf(armed.prefix, sizeof armed.prefix, "%s", pathPrefix.c_str());
    armed.bytesLeft = bytesAllowed;
    armed.on = true;
}

OsCallFault::~OsCallFault() {
    armed.on = false;
}

int OsCallFault::failures() const {
    return armed.failures;
}

}  // namespace tarvo::reliability

using tarvo::reliability::OsCall;

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (tarvo::reliability::Strikes(OsCall::Open, tarvo::reliability::Matches(path))) {
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

ssize_t read(int fd, void* buffer, size_t count) {
    if (tarvo::reliability::armed.on &&
        tarvo::reliability::Strikes(OsCall::Read, tarvo::reliability::DescriptorMatches(fd))) {
        return -1;
    }
    return ::syscall(SYS_read, fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    auto& armed = tarvo::reliability::armed;
    if (armed.on && armed.call == OsCall::Write && tarvo::reliability::DescriptorMatches(fd)) {
        if (armed.bytesLeft > 0) {
            const size_t through = count < static_cast<size_t>(armed.bytesLeft)
                                       ? count
                                       : static_cast<size_t>(armed.bytesLeft);
            armed.bytesLeft -= static_cast<long>(through);
            return ::syscall(SYS_write, fd, buffer, through);
        }
        if (tarvo::reliability::Strikes(OsCall::Write, true)) {
            return -1;
        }
    }
    return ::syscall(SYS_write, fd, buffer, count);
}

int fsync(int fd) {
    if (tarvo::reliability::armed.on &&
        tarvo::reliability::Strikes(OsCall::Fsync, tarvo::reliability::DescriptorMatches(fd))) {
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int rename(const char* from, const char* to) noexcept {
    if (tarvo::reliability::Strikes(OsCall::Rename, tarvo::reliability::Matches(to))) {
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

}  // extern "C"
