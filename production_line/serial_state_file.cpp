#include "production_line/serial_state_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/file_calls.h"
#include "platform/port_lock.h"

namespace tarvo {

namespace {

std::string Reason(const std::string& path, const char* what) {
    return "--serial-state: cannot " + std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

}  // namespace

std::optional<SerialStateFile> SerialStateFile::open(const std::string& path, std::uint64_t start,
                                                     std::string& error) {
    const std::string lockPath = lockPathOf(path);
    const int lockFd = OpenLockFile(lockPath);
    if (lockFd < 0) {
        error = Reason(lockPath, "open");
        return std::nullopt;
    }
    if (LockExclusively(lockFd) != LockOutcome::Locked) {
        error = "--serial-state: " + path + " is in use by another job";
        ::close(lockFd);
        return std::nullopt;
    }
    const int fd = OpenToReadNoLink(path);
    if (fd < 0 && errno == ENOENT) {
        return SerialStateFile(path, lockFd, start);
    }
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error =
            fd < 0 ? Reason(path, "open") : "--serial-state: " + path + " is not a regular file";
        if (fd >= 0) {
            ::close(fd);
        }
        ::close(lockFd);
        return std::nullopt;
    }
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    std::string_view digits(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r')) {
        digits.remove_suffix(1);
    }
    std::uint64_t next = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), next);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        error = "--serial-state: " + path + " holds no next number (one decimal number a line)";
        ::close(lockFd);
        return std::nullopt;
    }
    return SerialStateFile(path, lockFd, next);
}

SerialStateFile::SerialStateFile(SerialStateFile&& other) noexcept
    : path_(std::move(other.path_)), lockFd_(other.lockFd_), next_(other.next_) {
    other.lockFd_ = -1;
}

SerialStateFile::~SerialStateFile() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // lets go of the lock
    }
}

bool SerialStateFile::store(std::uint64_t next, std::string& error) {
    const std::string temporary = path_ + ".new";
    const int fd = CreateToWrite(temporary, false);
    if (fd < 0) {
        error = Reason(temporary, "write");
        return false;
    }
    const bool written = WriteAll(fd, std::to_string(next) + "\n") && SyncFile(fd);
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        errno = writeErrno;
        error = Reason(temporary, "write");
        ::unlink(temporary.c_str());
        return false;
    }
    if (const int failure = ReplaceByRenaming(temporary, path_); failure != 0) {
        errno = failure;
        error = Reason(path_, "replace");
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk before a board gets the number.
    SyncFolder(FolderOf(path_));
    next_ = next;
    return true;
}

}  // namespace tarvo
