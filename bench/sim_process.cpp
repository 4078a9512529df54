#include "bench/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tarvo::bench {
namespace {

constexpr int kFirstLineTimeoutMs = 5000;

}  // namespace

SimProcess::~SimProcess() {
    stop();
}

std::string SimProcess::start(const std::string& program,
                              const std::vector<std::string>& arguments) {
    stop();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    }
    output_ = pipeFds[0];

    std::string line;
    for (;;) {
        pollfd fd{output_, POLLIN, 0};
        if (poll(&fd, 1, kFirstLineTimeoutMs) <= 0) {
            stop();
            throw std::runtime_error(program + " printed no terminal path");
        }
        char c = 0;
        if (read(output_, &c, 1) != 1) {
            stop();
            throw std::runtime_error(program + " ended before printing a terminal path");
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
}

bool SimProcess::stop() {
    bool clean = true;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    return clean;
}

}  // namespace tarvo::bench
