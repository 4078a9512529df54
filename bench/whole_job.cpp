#include "bench/whole_job.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bench/pattern_file.h"
#include "bench/sim_process.h"
#include "bench/trace_steps.h"

extern char** environ;

namespace tarvo::bench {
namespace {

using std::chrono::steady_clock;

constexpr std::size_t kOutputTail = 600;

std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string OutputTail(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > kOutputTail ? "..." + all.substr(all.size() - kOutputTail) : all;
}

// Starts `program` with its standard output and error going to `outputPath`, and blocks in
// waitpid until it exits. Its exit code, -1 when it could not start, or 128 + a signal.
int RunToEnd(const std::string& program, std::vector<std::string> words,
             const std::string& outputPath, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = "cannot start " + program + ": " + std::strerror(failed);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::vector<std::string> WholeJobArguments(const WholeJobSetup& setup, const std::string& terminal,
                                           const std::string& file, const std::string& tracePath) {
    std::vector<std::string> words{"--port", terminal, "--device",
                                   std::string(sim::DeviceName(setup.device)), "--quiet"};
    if (!tracePath.empty()) {
        words.insert(words.end(), {"--trace", tracePath, "--force"});
    }
    if (setup.session) {
        words.push_back("--session");
    }
    if (setup.pipeline) {
        words.push_back("--pipeline");
    }
    if (setup.lineSpeed != 0) {
        words.insert(words.end(), {"--line-speed", std::to_string(setup.lineSpeed)});
    }
    // The job's own verify is the one measured: the program's verify is left out, so the
    // figures stay those of the commands as given.
    words.push_back("--no-verify");
    words.insert(words.end(), {"erase", "blank", "program", file});
    if (setup.finalVerify) {
        words.insert(words.end(), {"verify", file});
    }
    return words;
}

WholeJobResult RunWholeJob(const WholeJobSetup& setup) {
    WholeJobResult result;
    const std::string file = PatternFile(setup.workFolder, setup.device);
    const std::string outputPath = setup.workFolder + "/tarvo-cli-output.txt";
    std::vector<std::string> simArguments{"--device", std::string(sim::DeviceName(setup.device))};
    if (setup.adapterLatencyMs > 0) {
        simArguments.insert(simArguments.end(),
                            {"--latency", std::to_string(setup.adapterLatencyMs)});
    }
    const std::string simTracePath = setup.workFolder + "/tarvo-sim-trace.txt";
    if (setup.lineSpeed != 0) {
        simArguments.insert(simArguments.end(), {"--trace", simTracePath});
    }
    SimProcess sim;
    std::string terminal;
    try {
        terminal = sim.start(setup.simProgram, simArguments);
    } catch (const std::exception& error) {
        result.error = error.what();
        return result;
    }
    const auto before = steady_clock::now();
    // The trace's writes cost the run little next to the line's pace.
    const std::string tracePath =
        setup.finalVerify ? setup.workFolder + "/tarvo-cli-trace.txt" : "";
    const int exitCode =
        RunToEnd(setup.cliProgram, WholeJobArguments(setup, terminal, file, tracePath), outputPath,
                 result.error);
    result.wall = steady_clock::now() - before;
    if (exitCode != 0) {
        if (result.error.empty()) {
            result.error =
                "tarvo-cli exited with " + std::to_string(exitCode) + ": " + OutputTail(outputPath);
        }
        return result;
    }
    if (!sim.stop()) {
        result.error = "tarvo-sim did not end cleanly";
        return result;
    }
    if (!tracePath.empty()) {
        const std::string hostTrace = WholeFile(tracePath);
        result.verifySeconds = VerifySecondsInTrace(hostTrace);
        if (setup.lineSpeed != 0) {
            const auto fastBaud = FastLineBaudInTrace(hostTrace);
            if (!fastBaud || *fastBaud != setup.lineSpeed) {
                result.error = "tarvo-cli did not keep " + std::to_string(setup.lineSpeed) +
                               " baud for the program blocks: " + OutputTail(tracePath);
                return result;
            }
            std::string error;
            const auto frames = FramesOfLastPowerOn(WholeFile(simTracePath), error, *fastBaud);
            if (!frames) {
                result.error = "tarvo-sim's trace: " + error;
                return result;
            }
            result.limit = ComputeWireLimit(*frames);
        }
    }
    result.ok = true;
    return result;
}

}  // namespace tarvo::bench
