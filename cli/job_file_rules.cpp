#include "cli/job_file_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/security_code_text.h"
#include "platform/file_calls.h"
#include "platform/waits.h"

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
    if (IsSocketMode(mode)) {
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
    if (LinkStatus(path, own) != 0) {
        return std::nullopt;  // absent: made new
    }
    struct stat target {};
    const bool link = IsSymbolicLinkMode(own.st_mode);
    if (link && ::stat(path.c_str(), &target) != 0) {
        return std::string("it is a symbolic link to a missing file");
    }
    const auto mode = link ? target.st_mode : own.st_mode;
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    return "it is " + KindOf(mode) + (link ? " (through a symbolic link)" : "") +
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
    Descriptor file(OpenToReadWithoutWaiting(path));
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
        const WaitOutcome ready = WaitToRead(fd, stopFd);
        if (ready == WaitOutcome::Failed) {
            error = std::strerror(errno);
            return ReadOutcome::Failed;
        }
        if (ready == WaitOutcome::Stopped) {
            return ReadOutcome::Stopped;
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
