// tarvo_core_bench: the file functions and the operations on virtual time, with Google
// Benchmark's table, then the target for what the test suite pays and whether it holds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/core_bench.h"

#ifdef TARVO_BENCH_WITH_UI
#include <QApplication>
#endif

namespace {

constexpr double kProgramVerifyReadTargetSeconds = 1.0;
// The virtual clock's host sends the moment its idle time has passed, so its runs sit on the
// limit plus its margins; a few microseconds cover the trace's rounding.
constexpr double kVirtualLimitToleranceUs = 5.0;

// Passes the runs on to the console table and keeps them for the target lines. A reporter of
// our own gets no colour setting from the command line, so colour follows the terminal.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    CapturingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        runs.insert(runs.end(), reports.begin(), reports.end());
        ConsoleReporter::ReportRuns(reports);
    }
    std::vector<Run> runs;
};

double Seconds(double adjusted, benchmark::TimeUnit unit) {
    return adjusted / benchmark::GetTimeUnitMultiplier(unit);
}

void PrintTargets(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    std::printf("\nTargets:\n");
    bool sawProgramVerifyRead = false;
    int virtualRuns = 0;
    std::string offLimit;
    for (const auto& run : runs) {
        if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || run.error_occurred) {
            continue;
        }
        const std::string name = run.benchmark_name();
        if (name.rfind(tarvo::bench::kProgramVerifyReadName, 0) == 0) {
            sawProgramVerifyRead = true;
            const double real = Seconds(run.GetAdjustedRealTime(), run.time_unit);
            const double cpu = Seconds(run.GetAdjustedCPUTime(), run.time_unit);
            std::printf(
                "  a whole JK3 program-verify-read in virtual time under %.0f s of real time on "
                "one core: %.3f s real, %.3f s CPU: %s\n",
                kProgramVerifyReadTargetSeconds, real, cpu,
                real < kProgramVerifyReadTargetSeconds ? "holds" : "MISSED");
        }
        const auto found = run.counters.find("virtual_minus_limit_us");
        if (found != run.counters.end()) {
            ++virtualRuns;
            if (std::fabs(found->second.value) > kVirtualLimitToleranceUs) {
                offLimit += " " + name;
            }
        }
    }
    if (!sawProgramVerifyRead) {
        std::printf("  program-verify-read: not run\n");
    }
    if (virtualRuns > 0) {
        std::printf(
            "  check: every virtual-time run took exactly its limit and the host's margins (%d "
            "runs): %s%s\n",
            virtualRuns, offLimit.empty() ? "holds" : "OFF for", offLimit.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef TARVO_BENCH_WITH_UI
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTargets(reporter.runs);
    benchmark::Shutdown();
    return 0;
}
