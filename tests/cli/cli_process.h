#pragma once
// Runs the real tarvo-cli binary as a child process for the end-to-end tests: arguments in,
// standard output, standard error and the exit code out. Waiting is poll() on the pipes, so
// a test waits for what the program prints, never for a time.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tarvo::test {

// The built programs; tarvo-sim's path is empty when the build has none.
std::string CliPath();
std::string SimPath();
// The window program; empty when the build has none.
std::string WindowPath();
// A file of the source tree.
std::string SourcePath(const std::string& relative);

// Where the program's standard output goes: a pipe the test reads, nowhere (closed), or a
// device on which every write fails.
enum class StandardOutput { Pipe, Closed, Full };

class CliProcess {
public:
    // Starts `program` (tarvo-cli when empty) with `args`; `input` is written to its standard
    // input, which is then closed.
    explicit CliProcess(const std::vector<std::string>& args, const std::string& input = {},
                        const std::string& program = {},
                        StandardOutput output = StandardOutput::Pipe);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Reads until standard output holds `text`; false if the program closed its output first.
    bool waitForOutput(const std::string& text);
    void sendSignal(int signal);
    // Reads everything to the end and reaps the child; its exit code, or 128 + the signal.
    int finish();

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    // One poll() round; false once both pipes are closed.
    bool readSome();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    int exitCode_ = -1;
};

struct CliResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs tarvo-cli to its end.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = {});
// The same with standard output closed or full; `out` stays empty.
CliResult RunCli(const std::vector<std::string>& args, StandardOutput output);

}  // namespace tarvo::test
