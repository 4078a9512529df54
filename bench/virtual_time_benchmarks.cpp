// The operations against the in-process simulated chip on virtual time, as the test suite runs
// them: the host core and the simulated chip share one thread, and a 1500 ms wait costs
// nothing. Reported per run: CPU per byte on the wire (host core and simulated chip together),
// the virtual time the run took, the host's margins over the chip's idle times, and how far
// the run is from its limit plus those margins (the virtual clock's host sends each byte the
// moment its idle time has passed, so it sits exactly there).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/core_bench.h"
#include "bench/cpu_time.h"
#include "bench/operation_cases.h"
#include "bench/virtual_world.h"

namespace tarvo::bench {
namespace {

double Seconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double>(duration).count();
}

void VirtualOperation(benchmark::State& state, BenchOperation operation, sim::DeviceKind kind) {
    const std::string patternFile = BenchPatternFile(kind);
    std::chrono::nanoseconds cpu{0};
    sim::Time virtualTime{0};
    WireLimit limit;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<VirtualWorld>(kind);
        world->prepare(operation, patternFile);
        const sim::Time virtualBefore = world->target.now();
        state.ResumeTiming();

        const auto cpuBefore = ThreadCpuTime();
        const RunResult result = Click(operation, world->session);
        cpu += ThreadCpuTime() - cpuBefore;

        state.PauseTiming();
        virtualTime = world->target.now() - virtualBefore;
        limit = world->lastRunLimit();
        const std::string status = world->panel.lastStatus;
        world.reset();
        state.ResumeTiming();
        if (result != RunResult::Success) {
            state.SkipWithError(("the run ended with \"" + status + "\"").c_str());
            break;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0 || limit.frames() == 0) {
        return;
    }
    state.counters["wire_bytes"] = limit.frames();
    state.counters["cpu_ns_per_byte"] = 1e9 * Seconds(cpu) / iterations / limit.frames();
    state.counters["virtual_s"] = Seconds(virtualTime);
    state.counters["host_margin_us"] = 1e6 * Seconds(limit.hostGaps);
    state.counters["virtual_minus_limit_us"] =
        1e6 * Seconds(virtualTime - limit.operation() - limit.hostGaps);
}

// What the test suite pays for a chip's whole life on the bench: programmed from the buffer,
// verified, read back, one run after the other on the same chip.
void ProgramVerifyRead(benchmark::State& state, sim::DeviceKind kind) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<VirtualWorld>(kind);
        world->prepare(BenchOperation::ProgramBuffer, {});
        state.ResumeTiming();
        const RunResult programmed = ProgramDeviceClick(world->session);
        const RunResult verified = VerifyDeviceClick(world->session);
        const RunResult read = ReadDeviceClick(world->session);
        state.PauseTiming();
        const std::string status = world->panel.lastStatus;
        world.reset();
        state.ResumeTiming();
        if (programmed != RunResult::Success || verified != RunResult::Success ||
            read != RunResult::Success) {
            state.SkipWithError(("a run ended with \"" + status + "\"").c_str());
            break;
        }
    }
}

const bool registered = [] {
    for (sim::DeviceKind kind : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
        const std::string device(sim::DeviceName(kind));
        for (BenchOperation operation : kAllOperations) {
            benchmark::RegisterBenchmark(
                ("virtual/" + std::string(OperationName(operation)) + "/" + device).c_str(),
                VirtualOperation, operation, kind)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark(kProgramVerifyReadName, ProgramVerifyRead, sim::DeviceKind::JK3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
}  // namespace tarvo::bench
