// The window and the command line hold a security code (typed, given, read from a chip): a
// core dump of either must not carry it. Each program is started with core dumps allowed into
// a folder of the test's own, and sent SIGQUIT while it holds the code; a process of the
// test's own, sent SIGABRT the same way, shows that this system writes dumps there at all.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

namespace tarvo::test {
namespace {

constexpr const char* kCodeText = "1A2B3C4D5E6F7081";
constexpr std::array<std::uint8_t, 8> kCode{0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x70, 0x81};
// Long enough for a loaded machine; only a program that never gets there waits it out.
constexpr int kReadyTimeoutMs = 30000;

// Forks a child with core dumps allowed and `folder` as its working folder, where this
// system's "core" pattern puts them; the child runs `argv`, or with none aborts at once.
pid_t StartWithCoreDumps(const std::filesystem::path& folder,
                         const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    if (::chdir(folder.c_str()) != 0 || ::setrlimit(RLIMIT_CORE, &unlimited) != 0) {
        ::_exit(127);
    }
    if (argv.empty()) {
        ::abort();
    }
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> pointers;
    for (const std::string& arg : argv) {
        pointers.push_back(const_cast<char*>(arg.c_str()));
    }
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
}

// Whether the kernel wrote a core dump of the child that ended with `status`.
bool DumpedCore(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WCOREDUMP(status);
}

// Whether any file in `folder` holds the code's eight bytes or its text.
bool CodeLeftIn(const std::filesystem::path& folder) {
    const std::string bytes(kCode.begin(), kCode.end());
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        if (content.find(bytes) != std::string::npos ||
            content.find(kCodeText) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The far end of a serial line: a pseudo-terminal the program under test opens.
class FarEnd {
public:
    FarEnd() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            path_ = ::ptsname(master_);
        }
    }
    ~FarEnd() {
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    FarEnd(const FarEnd&) = delete;
    FarEnd& operator=(const FarEnd&) = delete;

    const std::string& path() const { return path_; }

    // Waits until the program has sent the code's eight bytes down the line, answering each
    // byte as the single wire and the monitor do: its echo, then the chip's copy.
    bool awaitCode() {
        std::string seen;
        const std::string code(kCode.begin(), kCode.end());
        while (seen.find(code) == std::string::npos) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, kReadyTimeoutMs) != 1 || (ready.revents & POLLIN) == 0) {
                return false;
            }
            char buffer[256];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            seen.append(buffer, static_cast<std::size_t>(got));
            for (ssize_t i = 0; i < got; ++i) {
                const char twice[2] = {buffer[i], buffer[i]};
                if (::write(master_, twice, 2) != 2) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    int master_;
    std::string path_;
};

// Watches the line's device file before the program starts, so its open is never missed.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : fd_(::inotify_init1(IN_CLOEXEC)) {
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, path.c_str(), IN_OPEN);
        }
    }
    ~OpenWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool awaitOpen() {
        pollfd ready{fd_, POLLIN, 0};
        return fd_ >= 0 && ::poll(&ready, 1, kReadyTimeoutMs) == 1;
    }

private:
    int fd_;
};

class CoreDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        tarvo::testing::TempFolder control;
        if (!DumpedCore(StartWithCoreDumps(control.path(), {}))) {
            GTEST_SKIP() << "this system writes no core dump into the working folder "
                            "(/proc/sys/kernel/core_pattern), so none can be looked at";
        }
    }

    tarvo::testing::TempFolder folder;
    FarEnd line;
};

TEST_F(CoreDumpTest, TheCommandLineSendingItsCodeLeavesNoDump) {
    ASSERT_FALSE(line.path().empty());
    const pid_t pid = StartWithCoreDumps(
        folder.path(),
        {CliPath(), "--port", line.path(), "--device", "JK3", "--security", kCodeText, "read"});
    const bool sent = line.awaitCode();
    ::kill(pid, SIGQUIT);
    const bool dumped = DumpedCore(pid);
    ASSERT_TRUE(sent) << "tarvo-cli never sent the code";
    EXPECT_FALSE(dumped);
    EXPECT_FALSE(CodeLeftIn(folder.path())) << "the code is in a file of " << folder.path();
}

TEST_F(CoreDumpTest, TheWindowLeavesNoDump) {
    if (WindowPath().empty()) {
        GTEST_SKIP() << "this build has no window";
    }
    ASSERT_FALSE(line.path().empty());
    OpenWatch watch(line.path());
    const pid_t pid =
        StartWithCoreDumps(folder.path(), {WindowPath(), "--port", line.path(), "--device", "JK3"});
    // The port is opened long after the program's first line; the security boxes hold a code
    // from then on.
    const bool opened = watch.awaitOpen();
    ::kill(pid, SIGQUIT);
    const bool dumped = DumpedCore(pid);
    ASSERT_TRUE(opened) << "the window never opened its port";
    EXPECT_FALSE(dumped);
}

}  // namespace
}  // namespace tarvo::test
