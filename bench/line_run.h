#pragma once
// One operation in real time: tarvo-sim serves the chip on a pseudo-terminal at 9600 baud,
// and this process drives the window program's core headless through QtComPort and
// QtEventPump, exactly as the window would. Needs a QCoreApplication.

#include <chrono>
#include <string>

#include "bench/operation_cases.h"
#include "bench/wire_limit.h"
#include "operations/operations.h"
#include "sim/types.h"

namespace tarvo::bench {

struct LineRunSetup {
    std::string simProgram;  // tarvo-sim
    std::string workFolder;  // for the trace and the pattern files
    sim::DeviceKind device = sim::DeviceKind::JK3;
    BenchOperation operation = BenchOperation::Read;
    int adapterLatencyMs = 0;
    bool pipeline = false;  // the routine's requests in bursts (tarvo-cli --pipeline)
};

struct LineRunResult {
    RunResult result = RunResult::Ignored;
    std::string lastStatus;
    std::string lastError;  // an error box, or what kept the run from happening
    std::chrono::nanoseconds wall{0};
    std::chrono::nanoseconds cpu{0};  // this process, user and system
    long voluntarySwitches = 0;
    // The host's own part of its round trips: from taking a byte to writing the next. Each
    // write that follows a read is one round trip.
    std::chrono::nanoseconds reaction{0};
    long reactions = 0;
    // Calls of the event pump: blocking waits, and handling of what was pending.
    long pumpWaits = 0;
    long pumpPendings = 0;
    WireLimit limit;

    bool succeeded() const { return result == RunResult::Success; }
    double wallSeconds() const { return std::chrono::duration<double>(wall).count(); }
    double limitSeconds() const { return std::chrono::duration<double>(limit.operation()).count(); }
    double ratio() const { return wallSeconds() / limitSeconds(); }
    double reactionMicros() const {
        return reactions == 0 ? 0.0
                              : std::chrono::duration<double, std::micro>(reaction).count() /
                                    static_cast<double>(reactions);
    }
    double cpuPercent() const {
        return 100.0 * std::chrono::duration<double>(cpu).count() / wallSeconds();
    }
};

LineRunResult RunOnLine(const LineRunSetup& setup);

}  // namespace tarvo::bench
