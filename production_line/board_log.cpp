#include "production_line/board_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "cli/stop_signal.h"

#include "platform/file_calls.h"
#include "platform/port_lock.h"
#include "platform/waits.h"

namespace tarvo {

namespace {

// How long a record waits for the log's lock, which another job appending to the same file
// holds for one record; past that the lock is taken to be held by something else for good.
constexpr int kLockPatienceMs = 5000;
constexpr int kLockStepMs = 20;

// Holds the log's lock across processes for one record: two jobs on other ports may share a
// log, and neither may cut back or end a line of the other's. Never waits blind: between tries
// it watches Ctrl-C's pipe, and gives up after kLockPatienceMs.
class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd) {
        for (int waited = 0;; waited += kLockStepMs) {
            const LockOutcome outcome = LockExclusively(fd_);
            if (outcome == LockOutcome::Locked) {
                held_ = true;
                return;
            }
            if (outcome == LockOutcome::Failed || waited >= kLockPatienceMs ||
                StopSignal::raised()) {
                return;
            }
            SleepOrStop(std::chrono::milliseconds(kLockStepMs), StopSignal::wakeFd());
        }
    }
    ~FileLock() {
        if (held_) {
            Unlock(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

}  // namespace

std::optional<std::string> BoardLog::open(const std::string& path) {
    // Read as well as written: the last byte says whether the file ends with a whole line.
    const int fd = OpenToAppend(path);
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
    if (!locked.held()) {
        error = "--log: cannot write " + path_ +
                ": another program holds its lock; give a log of this job's own";
        return false;
    }
    struct stat before {};
    if (::fstat(fd_, &before) != 0) {
        error = "--log: cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // A line left without its end (a crash or a full disk before this job) is ended first, so
    // the new record is a line of its own.
    char last = '\n';
    const bool unended = before.st_size > 0 &&
                         ::lseek(fd_, before.st_size - 1, SEEK_SET) == before.st_size - 1 &&
                         ::read(fd_, &last, 1) == 1 && last != '\n';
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
    if (!SyncFile(fd_)) {
        error = "--log: cannot write " + path_ + ": " + std::strerror(errno) +
                "; the board's record may not have reached the disk";
        return false;
    }
    return true;
}

}  // namespace tarvo
