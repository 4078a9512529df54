// tarvo-sim as an operator runs it: a process that prints its terminal's path, serves the
// chip on it and ends cleanly on a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "simlink/bare_pty_host.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string simulatorPath() {
    return TARVO_SIM_EXECUTABLE;
}

// The running executable, its standard output on a pipe.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> arguments) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its complaints about bad arguments are expected here; keep the test log clean.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        arguments.insert(arguments.begin(), simulatorPath());
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        stdout_ = out[0];
    }
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) {
            close(stdout_);
        }
    }

    // The first line of its standard output, waiting at most `timeout` for it.
    std::string firstLine(std::chrono::milliseconds timeout) {
        std::string line;
        char c = 0;
        pollfd fd{stdout_, POLLIN, 0};
        while (poll(&fd, 1, static_cast<int>(timeout.count())) == 1 && read(stdout_, &c, 1) == 1) {
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return {};
    }

    // Sends `signal` (if any) and returns the exit status, or -1 when it did not exit normally.
    int finish(int signal) {
        if (pid_ <= 0) {
            return -1;
        }
        if (signal != 0) {
            kill(pid_, signal);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

// A run that should end by itself: standard output goes to `standardOutput` (a path, or
// closed when empty), standard error is kept. A run still going after `bound` is killed and
// reported as -1, so a simulator that would serve forever fails the test instead of hanging it.
struct EndedRun {
    int exitCode = -1;
    std::string err;
};

EndedRun runToItsEnd(std::vector<std::string> arguments, const std::string& standardOutput,
                     std::chrono::milliseconds bound = 10s) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardOutput.empty()) {
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standardOutput.c_str(), O_WRONLY,
                                         0);
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    arguments.insert(arguments.begin(), simulatorPath());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    EndedRun run;
    if (spawned != 0) {
        close(err[0]);
        return run;
    }
    // Standard error closes when the program ends.
    pollfd fd{err[0], POLLIN, 0};
    char buffer[512];
    ssize_t n = 1;
    while (n > 0 && poll(&fd, 1, static_cast<int>(bound.count())) == 1) {
        n = read(err[0], buffer, sizeof buffer);
        run.err.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    }
    close(err[0]);
    if (n > 0) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = n <= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(TarvoSim, ServesAChipSetUpFromTheCommandLine) {
    const std::string image = ::testing::TempDir() + "tarvo_sim_image.s19";
    const std::string tracePath = ::testing::TempDir() + "tarvo_sim_trace.txt";
    std::ofstream(image) << "S104F6005AAB\n";  // $F600: $5A
    SimProcess sim({"--device", "JK1", "--fast", "--image", image, "--security", "0102030405060708",
                    "--trace", tracePath});
    const std::string path = sim.firstLine(10s);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    tarvo::BarePtyHost host(path);
    ASSERT_TRUE(host.isOpen());
    ASSERT_EQ(host.securityCode({1, 2, 3, 4, 5, 6, 7, 8}), 0x00);
    EXPECT_EQ(host.monitorRead(0x0080), 0x7F);
    EXPECT_EQ(host.monitorRead(0xF600), 0x5A);
    EXPECT_EQ(host.monitorRead(0xF601), 0xFF);
    EXPECT_EQ(sim.finish(SIGTERM), 0);

    std::ifstream traceFile(tracePath);
    std::stringstream trace;
    trace << traceFile.rdbuf();
    EXPECT_NE(trace.str().find(" host 01 ready "), std::string::npos);
    EXPECT_NE(trace.str().find(" chip 5A\n"), std::string::npos);
}

// The code's text reads as tarvo-cli's --sim-security and --security read it.
TEST(TarvoSim, TakesTheSecurityCodeInTarvoClisGrammar) {
    SimProcess sim({"--device", "JK3", "--fast", "--security", "01:02:03:04-05 06 07 08"});
    const std::string path = sim.firstLine(10s);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    tarvo::BarePtyHost host(path);
    ASSERT_TRUE(host.isOpen());
    ASSERT_EQ(host.securityCode({1, 2, 3, 4, 5, 6, 7, 8}), 0x00);
    EXPECT_EQ(host.monitorRead(0x0080), 0x7F);
    EXPECT_EQ(sim.finish(SIGTERM), 0);
}

TEST(TarvoSim, EndsCleanlyOnSigintAndSigterm) {
    for (int signal : {SIGINT, SIGTERM}) {
        SimProcess sim({"--device", "JK3"});
        ASSERT_EQ(sim.firstLine(10s).rfind("/dev/pts/", 0), 0u);
        EXPECT_EQ(sim.finish(signal), 0) << signal;
    }
}

TEST(TarvoSim, RefusesArgumentsItDoesNotUnderstand) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"--device", "JK9"},
                                                      {"--device", "JK3", "--security", "12"},
                                                      {"--device", "JK3", "--fault", "gremlins"},
                                                      {"--device", "JK3", "--latency"}}) {
        SimProcess sim(arguments);
        EXPECT_EQ(sim.firstLine(10s), "");
        EXPECT_EQ(sim.finish(0), 2);
    }
}

TEST(TarvoSim, RefusesAnImageThatIsNoS19FileWithTheReason) {
    const std::string folder = ::testing::TempDir();
    const std::string fifo = folder + "tarvo_sim_image.fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases{
        {folder, "a folder, not a regular file"},
        {"/dev/zero", "a device or a pipe, not a regular file"},
        {fifo, "a device or a pipe, not a regular file"},
        {folder + "tarvo_sim_missing.s19", "cannot be opened: No such file or directory"},
    };
    for (const auto& [image, reason] : cases) {
        const EndedRun run = runToItsEnd({"--device", "JK3", "--image", image}, "/dev/null");
        EXPECT_EQ(run.exitCode, 3) << image;
        EXPECT_NE(run.err.find("tarvo-sim: " + image + ": " + reason), std::string::npos)
            << run.err;
    }
    unlink(fifo.c_str());
}

TEST(TarvoSim, EndsWithAnErrorWhenItsPathCannotBePrinted) {
    for (const std::string& standardOutput : {std::string("/dev/full"), std::string()}) {
        const EndedRun run = runToItsEnd({"--device", "JK3"}, standardOutput);
        EXPECT_EQ(run.exitCode, 1) << standardOutput;
        EXPECT_NE(run.err.find("tarvo-sim: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("path"), std::string::npos) << run.err;
    }
}

}  // namespace
