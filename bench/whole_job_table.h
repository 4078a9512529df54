#pragma once
// The table of whole jobs, `erase blank program FILE verify FILE`, with and without
// tarvo-cli --session, a byte per echo and in bursts (--pipeline), at 0 and 16 ms of adapter
// latency, each run several times; then the session's targets and whether they hold; then the
// same job on the fast line (--session --line-speed N) against its own limit, and its targets.

#include <string>
#include <vector>

#include "sim/types.h"

namespace tarvo::bench {

struct WholeJobTableSetup {
    std::string cliProgram;
    std::string simProgram;
    std::string workFolder;
    std::vector<sim::DeviceKind> devices;
    std::vector<int> latenciesMs{0, 16};       // tarvo-sim --latency
    std::vector<bool> pipelines{false, true};  // a byte per echo, bursts
    int runs = 3;                              // of each case
    // The fast line's rows: --session --line-speed N, each with its own limit.
    std::vector<unsigned> lineSpeeds{19200, 38400, 57600};
    bool fastLineOnly = false;  // only the fast line's rows
};

// Prints as it goes. False when a run failed (its case is then left out of the figures).
bool PrintWholeJobTable(const WholeJobTableSetup& setup);

}  // namespace tarvo::bench
