#pragma once
// One host session against the in-process simulated chip on virtual time, set up for one of
// the benchmark operations: what the test suite runs against.

#include <string>

#include "bench/headless_panel.h"
#include "bench/operation_cases.h"
#include "bench/wire_limit.h"
#include "operations/session.h"
#include "simlink/simulated_target.h"

namespace tarvo::bench {

struct VirtualWorld {
    // The window's start-up, the device chosen and the port opened.
    explicit VirtualWorld(sim::DeviceKind kind);

    // The chip's flash and vector ranges hold the pattern.
    void programChipWithPattern();
    // Chip and host as the operation needs them; the pattern file is for the file modes.
    void prepare(BenchOperation operation, const std::string& patternFile);

    // The frames and limit of the last run.
    WireLimit lastRunLimit() { return ComputeWireLimit(FramesOfLastPowerOn(target.trace())); }

    SimulatedTarget target;
    ProgramState state;
    HeadlessPanel panel;
    Session session{state, target.port(), target.pump(), panel};
};

}  // namespace tarvo::bench
