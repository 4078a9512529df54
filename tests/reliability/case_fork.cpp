#include "tests/reliability/case_fork.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace tarvo::reliability {
namespace {

// What the copy writes: a record per failure, then the byte that says it finished its case.
constexpr char kFailure = 'F';
constexpr char kFinished = 'E';

void Append(std::string& out, std::uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void Append(std::string& out, const char* text) {
    const std::string_view view = text != nullptr ? text : "";
    Append(out, static_cast<std::uint32_t>(view.size()));
    out.append(view);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    bool take(char& tag) { return takeRaw(&tag, 1); }
    bool take(std::uint32_t& value) { return takeRaw(&value, sizeof value); }
    bool take(std::string& text) {
        std::uint32_t size = 0;
        if (!take(size) || bytes_.size() - at_ < size) {
            return false;
        }
        text.assign(bytes_, at_, size);
        at_ += size;
        return true;
    }

private:
    bool takeRaw(void* out, std::size_t size) {
        if (bytes_.size() - at_ < size) {
            return false;
        }
        std::memcpy(out, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// Reports the copy's failures here; false when the copy did not say it finished.
bool Relay(const std::string& bytes) {
    Reader reader(bytes);
    char tag = 0;
    while (reader.take(tag)) {
        if (tag == kFinished) {
            return reader.atEnd();
        }
        std::uint32_t line = 0;
        std::string file, message;
        if (tag != kFailure || !reader.take(line) || !reader.take(file) || !reader.take(message)) {
            break;
        }
        ADD_FAILURE_AT(file.empty() ? "unknown file" : file.c_str(), static_cast<int>(line))
            << message;
    }
    return false;
}

}  // namespace

CaseFork::~CaseFork() {
    if (inCopy_) {
        ADD_FAILURE() << "the copy left its case without finishing it";
        finish();
    }
}

bool CaseFork::split(const std::string& what) {
    // What is still buffered would be written twice, once by each process.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe for the case's copy: " << std::strerror(errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "the case could not be forked: " << std::strerror(errno);
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (pid == 0) {
        ::close(ends[0]);
        toParent_ = ends[1];
        inCopy_ = true;
        reporter_ = std::make_unique<::testing::ScopedFakeTestPartResultReporter>(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results_);
        trace_ = std::make_unique<::testing::ScopedTrace>(__FILE__, __LINE__, what);
        return true;
    }
    ::close(ends[1]);
    const std::string bytes = ReadAll(ends[0]);
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool finished = Relay(bytes);
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << what << ": the case's copy died of signal " << WTERMSIG(status);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << what << ": the case's copy exited with " << WEXITSTATUS(status);
    } else if (!finished) {
        ADD_FAILURE() << what << ": the case's copy ended without finishing its case";
    }
    return false;
}

void CaseFork::finish() {
    std::string bytes;
    for (int i = 0; i < results_.size(); ++i) {
        const ::testing::TestPartResult& result = results_.GetTestPartResult(i);
        if (!result.failed()) {
            continue;
        }
        bytes += kFailure;
        Append(bytes, static_cast<std::uint32_t>(result.line_number()));
        Append(bytes, result.file_name());
        Append(bytes, result.message());
    }
    bytes += kFinished;
    const bool sent = WriteAll(toParent_, bytes);
    ::_exit(sent ? 0 : 3);
}

}  // namespace tarvo::reliability
