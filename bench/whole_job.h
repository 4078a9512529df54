#pragma once
// One whole tarvo-cli job in real time: `erase blank program FILE [verify FILE]`, FILE the
// chip's flash and vectors in the pattern, run by the real tarvo-cli binary (its Qt port and
// event pump) against its own tarvo-sim pacing the line at 9600 baud on a pseudo-terminal.
// The wall time is the program's, from its start to its exit.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/wire_limit.h"
#include "sim/types.h"

namespace tarvo::bench {

struct WholeJobSetup {
    std::string cliProgram;  // tarvo-cli
    std::string simProgram;  // tarvo-sim
    std::string workFolder;  // for the pattern file and the program's output
    sim::DeviceKind device = sim::DeviceKind::JK3;
    bool session = false;      // tarvo-cli --session: the whole job in one power cycle
    bool pipeline = false;     // tarvo-cli --pipeline: a routine's requests in bursts
    int adapterLatencyMs = 0;  // tarvo-sim --latency
    bool finalVerify = true;   // without it the job ends after program
    // tarvo-cli --line-speed (with session): the program blocks on the fast line, and the
    // run's limit is computed from tarvo-sim's trace. 0: not given.
    unsigned lineSpeed = 0;
};

struct WholeJobResult {
    bool ok = false;
    std::string error;  // what went wrong, with the end of the program's output
    std::chrono::nanoseconds wall{0};
    // The final verify's own time, from tarvo-cli's trace: from the entry where the command
    // begins to the last byte of the line.
    std::optional<double> verifySeconds;
    // Of a run on the fast line: what the fastest host would take for the same conversation,
    // every frame at the speed it went at (tarvo-sim's trace, the speed from tarvo-cli's).
    std::optional<WireLimit> limit;

    double wallSeconds() const { return std::chrono::duration<double>(wall).count(); }
};

// tarvo-cli's words for the job, the terminal's path given; with a trace when `tracePath` is
// not empty.
std::vector<std::string> WholeJobArguments(const WholeJobSetup& setup, const std::string& terminal,
                                           const std::string& file,
                                           const std::string& tracePath = {});

WholeJobResult RunWholeJob(const WholeJobSetup& setup);

}  // namespace tarvo::bench
