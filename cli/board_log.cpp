#include "cli/board_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tarvo {

namespace {

// Holds the log's lock across processes for one record: two jobs on other ports may share a
// log, and neither may cut back or end a line of the other's.
class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

// The whole of `text`, over as many writes as the system takes; false with errno set at the
// first that fails.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> BoardLog::open(const std::string& path) {
    // Read as well as written: the last byte says whether the file ends with a whole line.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        return "--log: cannot open " + path + ": " + std::strerror(errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return "--log: " + path + " is not a regular file";
    }
    fd_ = fd;
    path_ = path;
    return std::nullopt;
}

BoardLog::~BoardLog() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool BoardLog::append(const std::string& line, std::string& error) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const FileLock locked(fd_);
    struct stat before {};
    if (::fstat(fd_, &before) != 0) {
        error = "--log: cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // A line left without its end (a crash or a full disk before this job) is ended first, so
    // the new record is a line of its own.
    char last = '\n';
    const bool unended =
        before.st_size > 0 && ::pread(fd_, &last, 1, before.st_size - 1) == 1 && last != '\n';
    std::string text;
    text.reserve(line.size() + 2);
    if (unended) {
        text += '\n';
    }
    text += line;
    text += '\n';
    if (!WriteAll(fd_, text)) {
        const int why = errno;
        // Half a record is no record: the log goes back to where this one began.
        const bool cutBack = ::ftruncate(fd_, before.st_size) == 0;
        error = "--log: cannot write " + path_ + ": " + std::strerror(why) +
                (cutBack ? "; this board's record is left out, and the log ends with the last "
                           "whole one"
                         : "; the log ends with part of this board's record");
        return false;
    }
    if (::fsync(fd_) != 0) {
        error = "--log: cannot write " + path_ + ": " + std::strerror(errno) +
                "; the board's record may not have reached the disk";
        return false;
    }
    return true;
}

}  // namespace tarvo
