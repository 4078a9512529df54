#include "cli/job_file_rules.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/security_code_text.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// What a file that is not a regular one is, for the message.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string TooLarge(std::size_t cap) {
    return "larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

std::optional<std::string> WhyNotReplaceable(const std::string& path) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return std::nullopt;  // absent: made new
    }
    struct stat target {};
    if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0) {
        return std::string("it is a symbolic link to a missing file");
    }
    const mode_t mode = S_ISLNK(own.st_mode) ? target.st_mode : own.st_mode;
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    return "it is " + KindOf(mode) + (S_ISLNK(own.st_mode) ? " (through a symbolic link)" : "") +
           ", not a regular file";
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    const bool firstExists = ::stat(first.c_str(), &a) == 0;
    const bool secondExists = ::stat(second.c_str(), &b) == 0;
    if (firstExists || secondExists) {
        return firstExists && secondExists && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    std::error_code error;
    const fs::path one = fs::weakly_canonical(fs::absolute(first, error), error);
    const fs::path other = fs::weakly_canonical(fs::absolute(second, error), error);
    return one == other;
}

ReadOutcome ReadRegularFile(const std::string& path, std::size_t cap, std::string& text,
                            std::string& error) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        error = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    if (!S_ISREG(before.st_mode)) {
        error = "it is " + KindOf(before.st_mode) + ", not a regular file";
        return ReadOutcome::Failed;
    }
    if (static_cast<std::size_t>(before.st_size) > cap) {
        error = "it is " + TooLarge(cap);
        return ReadOutcome::Failed;
    }
    // Without blocking: should a pipe have taken the file's place since, opening it must not
    // wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0) {
        error = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    if (!S_ISREG(opened.st_mode)) {
        error = "it is " + KindOf(opened.st_mode) + ", not a regular file";
        return ReadOutcome::Failed;
    }
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return ReadOutcome::Failed;
        }
        if (got == 0) {
            return ReadOutcome::Read;
        }
        if (text.size() + static_cast<std::size_t>(got) > cap) {
            error = "it is " + TooLarge(cap);  // it grew while it was read
            return ReadOutcome::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

ReadOutcome ReadStream(int fd, std::size_t cap, int stopFd, std::string& text, std::string& error) {
    text.clear();
    char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(watched, stopFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) {
            continue;  // the stop pipe says whether it was a stop
        }
        if (ready < 0) {
            error = std::strerror(errno);
            return ReadOutcome::Failed;
        }
        if (stopFd >= 0 && (watched[1].revents & POLLIN) != 0) {
            return ReadOutcome::Stopped;
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return ReadOutcome::Failed;
        }
        if (got == 0) {
            return ReadOutcome::Read;
        }
        if (text.size() + static_cast<std::size_t>(got) > cap) {
            error = "more than " + std::to_string(cap) + " bytes";
            return ReadOutcome::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string ShownFileName(const std::string& path) {
    return FileNameAsShown(path);
}

}  // namespace tarvo
