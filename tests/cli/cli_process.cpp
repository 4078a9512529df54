#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace tarvo::test {

namespace {

// A generous bound for one poll(): only reached if the program hangs, which then fails the
// test instead of blocking the suite.
constexpr int kHangMs = 120'000;

}  // namespace

std::string CliPath() {
    return TARVO_CLI_PROGRAM;
}

std::string SimPath() {
    return TARVO_SIM_PROGRAM;
}

std::string WindowPath() {
    return TARVO_WINDOW_PROGRAM;
}

std::string SourcePath(const std::string& relative) {
    return std::string(TARVO_SOURCE_ROOT) + "/" + relative;
}

CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& input,
                       const std::string& program, StandardOutput output) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    switch (output) {
        case StandardOutput::Pipe:
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            break;
        case StandardOutput::Closed:
            posix_spawn_file_actions_addclose(&actions, 1);
            break;
        case StandardOutput::Full:
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
            break;
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    const std::string path = program.empty() ? CliPath() : program;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, path.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + path);
    }
    // Small inputs fit the pipe's buffer, so this write does not wait for the child.
    if (!input.empty()) {
        [[maybe_unused]] const ssize_t written = ::write(in[1], input.data(), input.size());
    }
    ::close(in[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

CliProcess::~CliProcess() {
    if (pid_ > 0 && exitCode_ < 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

bool CliProcess::readSome() {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) {
        return false;
    }
    if (::poll(fds, 2, kHangMs) <= 0) {
        throw std::runtime_error("tarvo-cli printed nothing for two minutes");
    }
    int* fdOf[2] = {&outFd_, &errFd_};
    std::string* textOf[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*fdOf[i] < 0 || fds[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(*fdOf[i], buffer, sizeof buffer);
        if (n > 0) {
            textOf[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
            ::close(*fdOf[i]);
            *fdOf[i] = -1;
        }
    }
    return true;
}

bool CliProcess::waitForOutput(const std::string& text) {
    while (out_.find(text) == std::string::npos) {
        if (!readSome()) {
            return false;
        }
    }
    return true;
}

void CliProcess::sendSignal(int signal) {
    ::kill(pid_, signal);
}

int CliProcess::finish() {
    if (exitCode_ >= 0) {
        return exitCode_;
    }
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
    CliProcess process(args, input);
    const int code = process.finish();
    return {code, process.out(), process.err()};
}

CliResult RunCli(const std::vector<std::string>& args, StandardOutput output) {
    CliProcess process(args, {}, {}, output);
    const int code = process.finish();
    return {code, process.out(), process.err()};
}

}  // namespace tarvo::test
