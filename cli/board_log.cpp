#include "cli/board_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_calls.h"

namespace tarvo {

std::optional<std::string> BoardLog::open(const std::string& path) {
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
    const std::string text = line + "\n";
    // O_APPEND puts the whole line at the end in one write; a short write is reported.
    ssize_t written = -1;
    do {
        written = ::write(fd_, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(text.size()) || !SyncFile(fd_)) {
        error = "--log: cannot write " + path_ + ": " +
                (written >= 0 && written != static_cast<ssize_t>(text.size())
                     ? std::string("the disk is full")
                     : std::string(std::strerror(errno)));
        return false;
    }
    return true;
}

}  // namespace tarvo
