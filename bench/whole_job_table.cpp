#include "bench/whole_job_table.h"

#include <cstdio>
#include <optional>

#include "bench/run_figures.h"
#include "bench/whole_job.h"

namespace tarvo::bench {
namespace {

constexpr double kSessionShareTarget = 0.5;  // of the ordinary job's time
constexpr double kSessionVerifyTargetSeconds = 0.5;

struct JobCase {
    sim::DeviceKind device;
    int latencyMs;
    bool pipeline;
    bool session;
    bool finalVerify;
};

std::string CaseLabel(const JobCase& c) {
    return std::string(sim::DeviceName(c.device)) + " " + std::to_string(c.latencyMs) + " ms " +
           (c.pipeline ? "bursts" : "bytes") + (c.session ? " --session" : "") +
           (c.finalVerify ? "" : " without verify");
}

std::string Cell(const std::optional<RunFigures>& f) {
    if (!f) {
        return "-";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", f->median, f->min, f->max);
    return text;
}

struct CaseFigures {
    std::optional<RunFigures> wall;
    std::optional<RunFigures> verify;  // the final verify's own time, from the trace
};

// Runs one case `runs` times and prints each wall time on one line.
CaseFigures MeasureCase(const WholeJobTableSetup& setup, const JobCase& c, bool& failed) {
    const WholeJobSetup job{setup.cliProgram, setup.simProgram, setup.workFolder, c.device,
                            c.session,        c.pipeline,       c.latencyMs,      c.finalVerify};
    std::vector<double> walls;
    std::vector<double> verifies;
    std::printf("  %-40s", CaseLabel(c).c_str());
    std::fflush(stdout);
    for (int i = 0; i < setup.runs; ++i) {
        const WholeJobResult result = RunWholeJob(job);
        if (!result.ok) {
            std::printf(" FAILED: %s\n", result.error.c_str());
            failed = true;
            return {};
        }
        walls.push_back(result.wallSeconds());
        if (result.verifySeconds) {
            verifies.push_back(*result.verifySeconds);
        }
        std::printf(" %.3f", result.wallSeconds());
        std::fflush(stdout);
    }
    std::printf("\n");
    return {FiguresOf(walls), FiguresOf(verifies)};
}

struct Row {
    sim::DeviceKind device;
    int latencyMs;
    bool pipeline;
    std::optional<RunFigures> ordinary;
    std::optional<RunFigures> session;
    std::optional<RunFigures> sessionVerify;

    std::optional<double> share() const {
        if (!ordinary || !session) {
            return std::nullopt;
        }
        return session->median / ordinary->median;
    }
};

void PrintTargets(const std::vector<Row>& rows) {
    std::printf("\nTargets of the session:\n");
    for (const Row& row : rows) {
        if (row.device != sim::DeviceKind::JK3) {
            continue;
        }
        const char* mode = row.pipeline ? "bursts" : "bytes";
        // Both targets are set for a line without an adapter's latency; at 16 ms a byte per
        // echo, Program's round trips outweigh what the session saves.
        if (row.latencyMs != 0) {
            continue;
        }
        if (const auto share = row.share()) {
            std::printf(
                "  JK3 whole job with --session <= %.1f x the ordinary job (%d ms, %s): %.3f: %s\n",
                kSessionShareTarget, row.latencyMs, mode, *share,
                *share <= kSessionShareTarget ? "holds" : "MISSED");
        }
        if (row.sessionVerify) {
            const double verify = row.sessionVerify->median;
            std::printf(
                "  verify of an unchanged JK3 in the session < %.1f s (0 ms, %s): %.3f s: %s\n",
                kSessionVerifyTargetSeconds, mode, verify,
                verify < kSessionVerifyTargetSeconds ? "holds" : "MISSED");
        }
    }
}

}  // namespace

bool PrintWholeJobTable(const WholeJobTableSetup& setup) {
    std::printf(
        "\nWhole jobs: tarvo-cli --no-verify erase blank program FILE verify FILE (FILE the "
        "chip's\n"
        "flash and vectors in the pattern) against tarvo-sim at 9600 baud, each case %d times; the "
        "wall\n"
        "time is tarvo-cli's, from its start to its exit. Without --session each command is a\n"
        "run of its own with its power cycle; with it the job is one. The session's verify is\n"
        "the verify command's own time in tarvo-cli's trace, from where it begins to the last\n"
        "byte on the line.\n",
        setup.runs);
    std::fflush(stdout);
    bool failed = false;
    std::vector<Row> rows;
    for (sim::DeviceKind device : setup.devices) {
        for (int latency : setup.latenciesMs) {
            for (bool pipeline : setup.pipelines) {
                Row row{device, latency, pipeline, {}, {}, {}};
                row.ordinary =
                    MeasureCase(setup, {device, latency, pipeline, false, true}, failed).wall;
                const CaseFigures session =
                    MeasureCase(setup, {device, latency, pipeline, true, true}, failed);
                row.session = session.wall;
                row.sessionVerify = session.verify;
                rows.push_back(row);
            }
        }
    }

    std::printf(
        "\nWhole job, seconds: median (min-max) of %d runs; share = session / ordinary;\n"
        "verify = the session's verify after program.\n",
        setup.runs);
    std::printf("%-6s %-7s %-6s %-22s %-22s %6s  %-20s\n", "DEVICE", "latency", "mode", "ordinary",
                "--session", "share", "session verify");
    for (const Row& row : rows) {
        const auto share = row.share();
        char shareText[16] = "-";
        if (share) {
            std::snprintf(shareText, sizeof shareText, "%.3f", *share);
        }
        std::printf("%-6s %4d ms %-6s %-22s %-22s %6s  %-20s\n",
                    std::string(sim::DeviceName(row.device)).c_str(), row.latencyMs,
                    row.pipeline ? "bursts" : "bytes", Cell(row.ordinary).c_str(),
                    Cell(row.session).c_str(), shareText, Cell(row.sessionVerify).c_str());
    }
    PrintTargets(rows);
    std::fflush(stdout);
    return !failed;
}

}  // namespace tarvo::bench
