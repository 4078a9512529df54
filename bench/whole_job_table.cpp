#include "bench/whole_job_table.h"

#include <cstdio>
#include <optional>

#include "bench/run_figures.h"
#include "bench/whole_job.h"

namespace tarvo::bench {
namespace {

constexpr double kSessionShareTarget = 0.5;  // of the ordinary job's time
constexpr double kSessionVerifyTargetSeconds = 0.5;
constexpr unsigned kFastTargetBaud = 57600;
constexpr double kFastTargetSeconds = 6.0;        // JK3, 0 ms
constexpr double kFastTargetRatio = 1.10;         // of its own limit, JK3, 0 ms
constexpr double kFastBurstsTargetSeconds = 9.0;  // JK3, 16 ms, --pipeline

struct JobCase {
    sim::DeviceKind device;
    int latencyMs;
    bool pipeline;
    bool session;
    bool finalVerify;
    unsigned lineSpeed = 0;
};

std::string CaseLabel(const JobCase& c) {
    return std::string(sim::DeviceName(c.device)) + " " + std::to_string(c.latencyMs) + " ms " +
           (c.pipeline ? "bursts" : "bytes") + (c.session ? " --session" : "") +
           (c.finalVerify ? "" : " without verify") +
           (c.lineSpeed != 0 ? " --line-speed " + std::to_string(c.lineSpeed) : "");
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
    std::optional<RunFigures> limit;   // of each run's own conversation (fast line only)
};

// Runs one case `runs` times and prints each wall time on one line.
CaseFigures MeasureCase(const WholeJobTableSetup& setup, const JobCase& c, bool& failed) {
    const WholeJobSetup job{setup.cliProgram, setup.simProgram, setup.workFolder,
                            c.device,         c.session,        c.pipeline,
                            c.latencyMs,      c.finalVerify,    c.lineSpeed};
    std::vector<double> walls;
    std::vector<double> verifies;
    std::vector<double> limits;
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
        if (const auto& l = result.limit) {
            // Where the time went: the wall over the limit is the host's gaps and the rest.
            auto seconds = [](sim::Time t) { return std::chrono::duration<double>(t).count(); };
            limits.push_back(seconds(l->operation()));
            std::printf(" (limit %.3f: wire %.3f, chip work %.3f, chip idle %.3f; host gaps %.3f)",
                        seconds(l->operation()), seconds(l->wire), seconds(l->chipWork),
                        seconds(l->chipIdle), seconds(l->hostGaps));
        }
        std::fflush(stdout);
    }
    std::printf("\n");
    return {FiguresOf(walls), FiguresOf(verifies), FiguresOf(limits)};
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

struct FastRow {
    sim::DeviceKind device;
    int latencyMs;
    bool pipeline;
    unsigned baud;
    CaseFigures figures;

    std::optional<double> ratio() const {
        if (!figures.wall || !figures.limit) {
            return std::nullopt;
        }
        return figures.wall->median / figures.limit->median;
    }
};

void PrintFastTargets(const std::vector<FastRow>& rows) {
    std::printf("\nTargets of the fast line:\n");
    for (const FastRow& row : rows) {
        if (row.device != sim::DeviceKind::JK3 || row.baud != kFastTargetBaud ||
            !row.figures.wall) {
            continue;
        }
        const double wall = row.figures.wall->median;
        const char* mode = row.pipeline ? "bursts" : "bytes";
        if (row.latencyMs == 0) {
            std::printf("  JK3 at %u, 0 ms (%s): <= %.1f s: %.3f s: %s\n", kFastTargetBaud, mode,
                        kFastTargetSeconds, wall, wall <= kFastTargetSeconds ? "holds" : "MISSED");
            if (const auto ratio = row.ratio()) {
                std::printf("  JK3 at %u, 0 ms (%s): wall/limit <= %.2f: %.3f: %s\n",
                            kFastTargetBaud, mode, kFastTargetRatio, *ratio,
                            *ratio <= kFastTargetRatio ? "holds" : "MISSED");
            }
        } else if (row.latencyMs == 16 && row.pipeline) {
            std::printf("  JK3 at %u, 16 ms (bursts): <= %.1f s: %.3f s: %s\n", kFastTargetBaud,
                        kFastBurstsTargetSeconds, wall,
                        wall <= kFastBurstsTargetSeconds ? "holds" : "MISSED");
        }
    }
}

// The job with --session --line-speed N: the program blocks on the fast line, everything else
// at 9600.
bool PrintFastLineTable(const WholeJobTableSetup& setup) {
    if (setup.lineSpeeds.empty()) {
        return true;
    }
    std::printf(
        "\nThe fast line: tarvo-cli --session --line-speed N --no-verify erase blank program "
        "FILE verify\n"
        "FILE, each case %d times. limit = 3.75 s of fixed waits + "
        "every\n"
        "frame at its own speed (the pin's frames at N, from tarvo-sim's trace and the \"baud "
        "N\" entry\n"
        "of tarvo-cli's) + the chip's work and idle time, of each run's own conversation.\n",
        setup.runs);
    std::fflush(stdout);
    bool failed = false;
    std::vector<FastRow> rows;
    for (sim::DeviceKind device : setup.devices) {
        for (int latency : setup.latenciesMs) {
            for (bool pipeline : setup.pipelines) {
                for (unsigned baud : setup.lineSpeeds) {
                    rows.push_back(
                        {device, latency, pipeline, baud,
                         MeasureCase(setup, {device, latency, pipeline, true, true, baud},
                                     failed)});
                }
            }
        }
    }
    std::printf("\nFast line, seconds: median (min-max) of %d runs; ratio = wall / limit.\n",
                setup.runs);
    std::printf("%-6s %-7s %-6s %-6s %-22s %-22s %6s\n", "DEVICE", "latency", "mode", "baud",
                "wall", "limit", "ratio");
    for (const FastRow& row : rows) {
        char ratioText[16] = "-";
        if (const auto ratio = row.ratio()) {
            std::snprintf(ratioText, sizeof ratioText, "%.3f", *ratio);
        }
        std::printf("%-6s %4d ms %-6s %-6u %-22s %-22s %6s\n",
                    std::string(sim::DeviceName(row.device)).c_str(), row.latencyMs,
                    row.pipeline ? "bursts" : "bytes", row.baud, Cell(row.figures.wall).c_str(),
                    Cell(row.figures.limit).c_str(), ratioText);
    }
    PrintFastTargets(rows);
    std::fflush(stdout);
    return !failed;
}

}  // namespace

bool PrintWholeJobTable(const WholeJobTableSetup& setup) {
    if (setup.fastLineOnly) {
        return PrintFastLineTable(setup);
    }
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
    const bool fastOk = PrintFastLineTable(setup);
    return !failed && fastOk;
}

}  // namespace tarvo::bench
