#pragma once
// tarvo-sim as a child process: the simulated chip on a pseudo-terminal, paced at the real
// 9600 baud, with its own CPU, so that what this process spends is the host's alone.

#include <sys/types.h>
#include <string>
#include <vector>

namespace tarvo::bench {

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts `program` with `arguments` and returns the terminal path it prints first. Throws
    // std::runtime_error when it cannot start or says nothing within a few seconds.
    std::string start(const std::string& program, const std::vector<std::string>& arguments);
    // Asks it to end (SIGTERM, on which it writes its trace) and waits. True when it exited 0.
    bool stop();

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace tarvo::bench
