// tarvo_realtime_bench: every operation on a JK3 and a JK1 in real time, against tarvo-sim
// pacing the line at 9600 baud on a pseudo-terminal, with the window program's core driven
// headless in this process. For each run it prints the wall time, the limit of the same
// conversation (from tarvo-sim's trace), their ratio and this process's CPU share; then what a
// USB-serial adapter's latency timer adds; then the targets and whether they hold; then whole
// tarvo-cli jobs with and without --session (bench/whole_job_table.h).
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arguments/option_words.h"
#include "bench/bare_host.h"
#include "bench/line_run.h"
#include "bench/operation_cases.h"
#include "bench/whole_job_table.h"
#include "simlink/simulated_device.h"

namespace {

using tarvo::bench::BenchOperation;
using tarvo::bench::LineRunResult;
using tarvo::bench::LineRunSetup;

constexpr double kRatioTarget = 1.02;
constexpr double kRatioStretch = 1.01;
constexpr double kCpuTargetPercent = 2.0;

enum class BenchOption {
    Sim,
    Device,
    Operation,
    Adapter,
    AdapterOperation,
    NoPipelineTable,
    NoJobTable,
    JobTableOnly,
    JobRuns,
    JobLatency,
    JobMode,
    JobLineSpeed,
    FastJobsOnly,
    Cli,
    NoAdapters,
    Help,
};

constexpr std::array<tarvo::OptionEntry<BenchOption>, 16> kOptions{{
    {BenchOption::Sim, "", "--sim", "PATH",
     "the tarvo-sim to run (default: the one built with this program)\n"},
    {BenchOption::Cli, "", "--cli", "PATH",
     "the tarvo-cli the whole jobs run (default: the one built\n"
     "with this program)\n"},
    {BenchOption::Device, "", "--device", "DEVICE", "the chips (default JK3 and JK1)\n", true},
    {BenchOption::Operation, "", "--operation", "NAME",
     "Erase, Blank, Program-buffer, Program-file, Verify-buffer,\n"
     "Verify-file, Read (default all)\n",
     true},
    {BenchOption::Adapter, "", "--adapter", "MS",
     "a USB adapter latency to price on the JK3, in ms (default 16 and 1)\n", true},
    {BenchOption::AdapterOperation, "", "--adapter-operation", "NAME",
     "the operations priced with an adapter (default Read and\n"
     "Program-buffer, where chosen)\n",
     true},
    {BenchOption::NoPipelineTable, "", "--no-pipeline-table", "",
     "skip the table of each operation at 0, 1 and 16 ms of adapter\n"
     "latency, a byte per echo and in bursts (--pipeline)\n"},
    {BenchOption::NoJobTable, "", "--no-job-table", "",
     "skip the table of whole tarvo-cli jobs (erase blank program\n"
     "verify) with and without --session (several minutes)\n"},
    {BenchOption::JobTableOnly, "", "--job-table-only", "",
     "run the table of whole jobs and nothing else\n"},
    {BenchOption::JobRuns, "", "--job-runs", "N",
     "how often each whole job runs; the table gives the median\n"
     "(default 3)\n"},
    {BenchOption::JobLatency, "", "--job-latency", "MS",
     "an adapter latency of the whole jobs, in ms (default 0 and 16)\n", true},
    {BenchOption::JobMode, "", "--job-mode", "MODE",
     "bytes (a byte per echo) or bursts (--pipeline) for the whole\n"
     "jobs (default both)\n",
     true},
    {BenchOption::JobLineSpeed, "", "--job-line-speed", "BAUD",
     "a fast line's speed of the whole jobs with --session (default\n"
     "19200, 38400 and 57600)\n",
     true},
    {BenchOption::FastJobsOnly, "", "--fast-jobs-only", "",
     "of the whole jobs, only those on the fast line\n"},
    // Not listed: it only empties --adapter's default.
    {BenchOption::NoAdapters, "", "--no-adapters", "", ""},
    {BenchOption::Help, "-h", "--help", "", ""},
}};

std::string UsageText() {
    return std::string(
               "Usage: tarvo_realtime_bench [--sim PATH] [--device JK3|JK1|JL3]... "
               "[--operation NAME]...\n"
               "                            [--adapter MS]... [--no-adapters] "
               "[--adapter-operation NAME]...\n"
               "                            [--no-pipeline-table] [--no-job-table | "
               "--job-table-only]\n"
               "                            [--job-runs N] [--job-latency MS]... "
               "[--job-mode bytes|bursts]...\n"
               "                            [--cli PATH]\n"
               "Runs each operation in real time against tarvo-sim on a pseudo-terminal (9600 "
               "baud).\n") +
           tarvo::OptionsHelpLines(kOptions, {23, false});
}

struct Options {
    std::string simProgram = TARVO_SIM_PROGRAM;
    std::string cliProgram = TARVO_CLI_PROGRAM;
    std::vector<sim::DeviceKind> devices;
    std::vector<BenchOperation> operations;
    std::vector<int> adapters;
    bool noAdapters = false;
    bool pipelineTable = true;
    bool jobTable = true;
    bool jobTableOnly = false;
    int jobRuns = 3;
    std::vector<int> jobLatencies;
    std::vector<bool> jobPipelines;
    std::vector<unsigned> jobLineSpeeds;
    bool fastJobsOnly = false;
    std::vector<BenchOperation> adapterOperations;
};

[[noreturn]] void UsageError(const std::string& message) {
    std::fprintf(stderr, "tarvo_realtime_bench: %s\n%s", message.c_str(), UsageText().c_str());
    std::exit(2);
}

BenchOperation OperationArgument(const std::string& text) {
    const auto operation = tarvo::bench::ParseOperationName(text);
    if (!operation) {
        UsageError("unknown operation " + text);
    }
    return *operation;
}

Options ParseOptions(const QStringList& arguments) {
    Options options;
    std::vector<std::string> words;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        words.push_back(arguments[i].toStdString());
    }
    tarvo::OptionWords<BenchOption> reader(kOptions, std::move(words));
    while (!reader.atEnd()) {
        const tarvo::OptionWord<BenchOption> word = reader.next();
        if (word.option == nullptr) {
            UsageError(word.error);
        }
        const std::string& value = word.value;
        switch (word.option->id) {
            case BenchOption::Help:
                std::fputs(UsageText().c_str(), stdout);
                std::exit(0);
            case BenchOption::NoAdapters:
                options.noAdapters = true;
                break;
            case BenchOption::NoPipelineTable:
                options.pipelineTable = false;
                break;
            case BenchOption::NoJobTable:
                options.jobTable = false;
                break;
            case BenchOption::JobTableOnly:
                options.jobTableOnly = true;
                break;
            case BenchOption::JobRuns:
                options.jobRuns = std::atoi(value.c_str());
                if (options.jobRuns <= 0 || options.jobRuns > 100) {
                    UsageError("--job-runs needs a count (1..100)");
                }
                break;
            case BenchOption::JobLatency: {
                const int ms = std::atoi(value.c_str());
                if (value != "0" && (ms <= 0 || ms > 1000)) {
                    UsageError("--job-latency needs milliseconds (0..1000)");
                }
                options.jobLatencies.push_back(ms);
                break;
            }
            case BenchOption::JobMode:
                if (value != "bytes" && value != "bursts") {
                    UsageError("--job-mode is bytes or bursts");
                }
                options.jobPipelines.push_back(value == "bursts");
                break;
            case BenchOption::JobLineSpeed:
                if (value != "19200" && value != "38400" && value != "57600") {
                    UsageError("--job-line-speed is 19200, 38400 or 57600");
                }
                options.jobLineSpeeds.push_back(static_cast<unsigned>(std::atoi(value.c_str())));
                break;
            case BenchOption::FastJobsOnly:
                options.fastJobsOnly = true;
                break;
            case BenchOption::Sim:
                options.simProgram = value;
                break;
            case BenchOption::Cli:
                options.cliProgram = value;
                break;
            case BenchOption::Device: {
                const auto kind = tarvo::ParseSimulatedDevice(value);
                if (!kind) {
                    UsageError("unknown device " + value);
                }
                options.devices.push_back(*kind);
                break;
            }
            case BenchOption::Operation:
                options.operations.push_back(OperationArgument(value));
                break;
            case BenchOption::Adapter: {
                const int ms = std::atoi(value.c_str());
                if (ms <= 0 || ms > 1000) {
                    UsageError("--adapter needs milliseconds (1..1000)");
                }
                options.adapters.push_back(ms);
                break;
            }
            case BenchOption::AdapterOperation:
                options.adapterOperations.push_back(OperationArgument(value));
                break;
        }
    }
    if (!options.jobTable && options.jobTableOnly) {
        UsageError("--no-job-table and --job-table-only exclude each other");
    }
    if (options.jobLatencies.empty()) {
        options.jobLatencies = {0, 16};
    }
    if (options.jobPipelines.empty()) {
        options.jobPipelines = {false, true};
    }
    if (options.jobLineSpeeds.empty()) {
        options.jobLineSpeeds = {19200, 38400, 57600};
    }
    if (options.devices.empty()) {
        options.devices = {sim::DeviceKind::JK3, sim::DeviceKind::JK1};
    }
    if (options.operations.empty()) {
        options.operations.assign(tarvo::bench::kAllOperations.begin(),
                                  tarvo::bench::kAllOperations.end());
    }
    if (options.adapters.empty() && !options.noAdapters) {
        options.adapters = {16, 1};
    }
    if (options.noAdapters) {
        options.adapters.clear();
    }
    if (options.adapterOperations.empty()) {
        // A read and a program show the two kinds of conversation: about a thousand round
        // trips with the data streaming back, and one round trip for every byte sent.
        for (BenchOperation operation : options.operations) {
            if (operation == BenchOperation::Read || operation == BenchOperation::ProgramBuffer) {
                options.adapterOperations.push_back(operation);
            }
        }
        if (options.adapterOperations.empty()) {
            options.adapterOperations.push_back(options.operations.front());
        }
    }
    return options;
}

double Seconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double>(duration).count();
}

double GapPerHostFrameUs(const tarvo::bench::WireLimit& limit) {
    return limit.hostFrames > 1 ? 1e6 * Seconds(limit.hostGaps) / (limit.hostFrames - 1) : 0.0;
}

// Every frame reaches the host: its own as the line's echo, the chip's as replies.
double CpuPerReceivedByteUs(std::chrono::nanoseconds cpu, const tarvo::bench::WireLimit& limit) {
    return limit.frames() > 0 ? 1e6 * Seconds(cpu) / limit.frames() : 0.0;
}

double PerReceivedByte(long count, const tarvo::bench::WireLimit& limit) {
    return limit.frames() > 0 ? static_cast<double>(count) / limit.frames() : 0.0;
}

// What the terminal and the simulator cost by themselves on this machine, measured by a bare
// host: the idle wire before each of its frames, and its CPU for each byte it receives.
struct Floor {
    double gapUs;
    double cpuPerByteUs;
    double cpuPercent;
    int hostFrames;
};

std::optional<Floor> MeasureFloor(const Options& options, const std::string& workFolder,
                                  int reads) {
    const auto bare = tarvo::bench::RunBareHost(options.simProgram, workFolder, reads);
    if (!bare.ok) {
        std::printf("floor: the bare host failed: %s\n", bare.error.c_str());
        return std::nullopt;
    }
    return Floor{GapPerHostFrameUs(bare.limit), CpuPerReceivedByteUs(bare.cpu, bare.limit),
                 100.0 * Seconds(bare.cpu) / Seconds(bare.wall), bare.limit.hostFrames};
}

// The floor varies with the machine's load, so each run is bracketed by two measurements and
// the lesser is taken: what is put down to the rig is then never more than it showed.
std::optional<Floor> LesserFloor(const std::optional<Floor>& a, const std::optional<Floor>& b) {
    if (!a || !b) {
        return a ? a : b;
    }
    return Floor{std::min(a->gapUs, b->gapUs), std::min(a->cpuPerByteUs, b->cpuPerByteUs),
                 std::min(a->cpuPercent, b->cpuPercent), a->hostFrames};
}

void PrintFloor(const Options& options, const std::string& workFolder) {
    constexpr int kReads = 200;
    const auto floor = MeasureFloor(options, workFolder, kReads);
    if (!floor) {
        return;
    }
    std::printf(
        "floor: a bare poll/read/write host (security code and %d monitor READs, %d host frames)\n"
        "       leaves %.0f us of idle wire before each of its frames: the pseudo-terminal's and\n"
        "       tarvo-sim's own wake-ups on this machine, which every host below pays too;\n"
        "       it spends %.1f us of CPU per byte it receives (cpu=%.2f%% of its wall time).\n"
        "       It varies with the machine's load, so a shorter one is measured again before and\n"
        "       after each run below, and the lesser of the two is used.\n\n",
        kReads, floor->hostFrames, floor->gapUs, floor->cpuPerByteUs, floor->cpuPercent);
    std::fflush(stdout);
}

struct Measured {
    BenchOperation operation;
    sim::DeviceKind device;
    int adapterMs;
    std::optional<Floor> floor;  // measured just before the run
    LineRunResult run;
};

// The ratio once the rig's own delivery delay (the floor, before every host frame but the
// first) is taken out of the wall time: what is left is the host's.
std::optional<double> NetRatio(const Measured& m) {
    if (!m.floor) {
        return std::nullopt;
    }
    const double rig = 1e-6 * m.floor->gapUs * std::max(0, m.run.limit.hostFrames - 1);
    return (m.run.wallSeconds() - rig) / m.run.limitSeconds();
}

// The CPU share once what the bare host spends on each byte it receives is taken out.
std::optional<double> NetCpuPercent(const Measured& m) {
    if (!m.floor) {
        return std::nullopt;
    }
    const double rig = 1e-6 * m.floor->cpuPerByteUs * m.run.limit.frames();
    return 100.0 * (Seconds(m.run.cpu) - rig) / m.run.wallSeconds();
}

std::string Label(const Measured& m) {
    return std::string(tarvo::bench::OperationName(m.operation)) + " " +
           std::string(sim::DeviceName(m.device));
}

// True when the run did not end as it should; then says why.
bool ReportFailure(const Measured& m) {
    if (m.run.succeeded() && m.run.limit.frames() > 0) {
        return false;
    }
    std::printf("%s FAILED: %s%s%s\n", Label(m).c_str(), m.run.lastStatus.c_str(),
                m.run.lastError.empty() ? "" : " / ", m.run.lastError.c_str());
    std::fflush(stdout);
    return true;
}

void PrintLine(const Measured& m) {
    std::printf("%s wall=%.3f limit=%.3f ratio=%.4f cpu=%.2f%%\n", Label(m).c_str(),
                m.run.wallSeconds(), m.run.limitSeconds(), m.run.ratio(), m.run.cpuPercent());
    std::fflush(stdout);
}

std::string Optional(const std::optional<double>& value, const char* format) {
    if (!value) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

void PrintBreakdown(const std::vector<Measured>& runs) {
    std::printf(
        "\nWhere the time went (s). limit = 3.75 fixed waits + wire (frames x 10/9600 s) + chip "
        "work\n(including the idle line the chip needs before each host byte);\nexcess = wall - "
        "limit = host gaps on the wire + the rest (timer overshoot, set-up, run end);\nhost reacts "
        "= the host's own time from taking a byte to writing the "
        "next, per round trip;\nfloor = the bare host's gap per frame around the run; "
        "net ratio = wall/limit with that\nfloor taken out before each host frame; cpu per rx "
        "byte = this process's CPU for each byte it\nreceived (floor: the bare host's); waits "
        "and pends = the event pump's blocking waits and its\nhandling of what was pending, per "
        "byte received.\n");
    std::printf("%-20s %6s %6s %7s %7s %8s %7s %7s %6s %7s %8s %7s %8s %8s %7s %6s %6s\n",
                "OP DEVICE", "host", "chip", "wire", "chip", "host", "gap per", "host", "floor",
                "net", "excess", "rest", "cpu", "cpu per", "floor", "waits", "pends");
    std::printf("%-20s %6s %6s %7s %7s %8s %7s %7s %6s %7s %8s %7s %8s %8s %7s %6s %6s\n", "",
                "frames", "frames", "", "work", "gaps", "frame", "reacts", "us", "ratio", "", "",
                "s", "rx byte", "cpu/rx", "per rx", "per rx");
    for (const Measured& m : runs) {
        const auto& l = m.run.limit;
        const double excess = m.run.wallSeconds() - m.run.limitSeconds();
        const std::optional<double> floorGap =
            m.floor ? std::optional<double>(m.floor->gapUs) : std::nullopt;
        const std::optional<double> floorCpu =
            m.floor ? std::optional<double>(m.floor->cpuPerByteUs) : std::nullopt;
        std::printf(
            "%-20s %6d %6d %7.3f %7.3f %8.4f %5.0fus %5.0fus %6s %7s %8.4f %7.4f %8.4f %6.1fus "
            "%7s %6.2f %6.2f\n",
            Label(m).c_str(), l.hostFrames, l.chipFrames, Seconds(l.wire), Seconds(l.chipWork),
            Seconds(l.hostGaps), GapPerHostFrameUs(l), m.run.reactionMicros(),
            Optional(floorGap, "%.0f").c_str(), Optional(NetRatio(m), "%.4f").c_str(), excess,
            excess - Seconds(l.hostGaps), Seconds(m.run.cpu), CpuPerReceivedByteUs(m.run.cpu, l),
            Optional(floorCpu, "%.1fus").c_str(), PerReceivedByte(m.run.pumpWaits, l),
            PerReceivedByte(m.run.pumpPendings, l));
    }
}

void PrintAdapterRun(const Measured& m, const std::optional<double>& baseWall) {
    const double base = baseWall.value_or(m.run.limitSeconds());
    const double extra = m.run.wallSeconds() - base;
    std::printf(
        "%s adapter=%dms wall=%.3f limit=%.3f extra=%.3f (over %s %.3f s) per-round-trip=%.2fms "
        "cpu=%.2f%%\n",
        Label(m).c_str(), m.adapterMs, m.run.wallSeconds(), m.run.limitSeconds(), extra,
        baseWall ? "the run without adapter," : "the limit,", base,
        1000.0 * extra / m.run.limit.hostFrames, m.run.cpuPercent());
    std::fflush(stdout);
}

void PrintTargets(const std::vector<Measured>& runs) {
    std::printf("\nTargets:\n");
    const Measured* worstRatio = nullptr;
    const Measured* worstCpu = nullptr;
    for (const Measured& m : runs) {
        if (!m.run.succeeded()) {
            continue;
        }
        if (m.adapterMs == 0 && m.device == sim::DeviceKind::JK3 &&
            (!worstRatio || m.run.ratio() > worstRatio->run.ratio())) {
            worstRatio = &m;
        }
        if (!worstCpu || m.run.cpuPercent() > worstCpu->run.cpuPercent()) {
            worstCpu = &m;
        }
    }
    if (worstRatio) {
        const double r = worstRatio->run.ratio();
        std::printf(
            "  wall/limit <= %.2f for every JK3 operation: worst %.4f (%s): %s; stretch <= %.2f: "
            "%s\n",
            kRatioTarget, r, Label(*worstRatio).c_str(), r <= kRatioTarget ? "holds" : "MISSED",
            kRatioStretch, r <= kRatioStretch ? "holds" : "missed");
        double worstNet = 0;
        const Measured* worst = nullptr;
        for (const Measured& m : runs) {
            const auto net = NetRatio(m);
            if (m.run.succeeded() && m.adapterMs == 0 && m.device == sim::DeviceKind::JK3 && net &&
                *net > worstNet) {
                worstNet = *net;
                worst = &m;
            }
        }
        if (worst) {
            std::printf(
                "  the same with the rig's floor (measured around each run) taken out: worst "
                "%.4f (%s): %s\n",
                worstNet, Label(*worst).c_str(), worstNet <= kRatioTarget ? "holds" : "MISSED");
        }
    } else {
        std::printf("  wall/limit: no JK3 run to judge\n");
    }
    if (worstCpu) {
        const double c = worstCpu->run.cpuPercent();
        std::string where = Label(*worstCpu);
        if (worstCpu->adapterMs != 0) {
            where += ", adapter " + std::to_string(worstCpu->adapterMs) + " ms";
        }
        std::printf(
            "  host CPU <= %.0f%% of wall time in every real-time run: worst %.2f%% (%s): %s\n",
            kCpuTargetPercent, c, where.c_str(), c <= kCpuTargetPercent ? "holds" : "MISSED");
        double worstNet = 0;
        const Measured* worst = nullptr;
        for (const Measured& m : runs) {
            const auto net = NetCpuPercent(m);
            if (m.run.succeeded() && m.adapterMs == 0 && net && *net > worstNet) {
                worstNet = *net;
                worst = &m;
            }
        }
        if (worst) {
            std::printf(
                "  the same with the bare host's CPU per byte taken out: worst %.2f%% (%s): %s\n",
                worstNet, Label(*worst).c_str(),
                worstNet <= kCpuTargetPercent ? "holds" : "MISSED");
        }
    }
}

// Each operation on each chip at 0, 1 and 16 ms of adapter latency, a byte per echo and in
// bursts, every wall time over the one limit of the byte-per-echo run without latency.
bool PrintPipelineTable(const Options& options, const std::string& workFolder) {
    constexpr int kLatencies[] = {0, 1, 16};
    std::printf(
        "\nRound trips and wall time at 0, 1 and 16 ms of adapter latency, a byte per echo\n"
        "(bytes) and each request to a routine in one burst with two stop bits (bursts); x =\n"
        "wall over the limit of the byte-per-echo run at 0 ms. round trips = the host's writes\n"
        "that wait for a byte received before them.\n");
    std::printf("%-20s %-6s %7s %9s %7s %9s %7s %9s %7s\n", "OP DEVICE", "mode", "trips",
                "0 ms (s)", "x", "1 ms (s)", "x", "16 ms (s)", "x");
    std::fflush(stdout);
    bool failed = false;
    for (sim::DeviceKind device : options.devices) {
        for (BenchOperation operation : options.operations) {
            std::optional<double> limit;
            for (bool pipeline : {false, true}) {
                std::string cells;
                long trips = -1;
                for (int latency : kLatencies) {
                    LineRunSetup setup{options.simProgram, workFolder, device,
                                       operation,          latency,    pipeline};
                    Measured m{operation, device, latency, std::nullopt,
                               tarvo::bench::RunOnLine(setup)};
                    if (ReportFailure(m)) {
                        failed = true;
                        cells += "        -       -";
                        continue;
                    }
                    if (!limit) {
                        limit = m.run.limitSeconds();
                    }
                    if (trips < 0) {
                        trips = m.run.reactions;
                    }
                    char cell[40];
                    std::snprintf(cell, sizeof cell, " %9.3f %7.3f", m.run.wallSeconds(),
                                  m.run.wallSeconds() / *limit);
                    cells += cell;
                }
                std::printf("%-20s %-6s %7ld%s\n",
                            (std::string(tarvo::bench::OperationName(operation)) + " " +
                             std::string(sim::DeviceName(device)))
                                .c_str(),
                            pipeline ? "bursts" : "bytes", trips, cells.c_str());
                std::fflush(stdout);
            }
        }
    }
    return !failed;
}

bool PrintJobTable(const Options& options, const std::string& workFolder) {
    return tarvo::bench::PrintWholeJobTable(
        {options.cliProgram, options.simProgram, workFolder, options.devices, options.jobLatencies,
         options.jobPipelines, options.jobRuns, options.jobLineSpeeds, options.fastJobsOnly});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const Options options = ParseOptions(QCoreApplication::arguments());

    std::string workFolder =
        (std::filesystem::temp_directory_path() / "tarvo-realtime-bench-XXXXXX").string();
    if (!mkdtemp(workFolder.data())) {
        std::perror("tarvo_realtime_bench: mkdtemp");
        return 1;
    }

    if (options.jobTableOnly) {
        const bool ok = PrintJobTable(options, workFolder);
        std::error_code ignored;
        std::filesystem::remove_all(workFolder, ignored);
        return ok ? 0 : 1;
    }

    std::printf(
        "Real time: tarvo-sim (%s) paces the line at 9600 baud on a pseudo-terminal; the host\n"
        "core runs headless in this process (QtComPort, QtEventPump). cpu = this process's user\n"
        "+ system time as a share of wall time.\n\n",
        options.simProgram.c_str());
    std::fflush(stdout);

    PrintFloor(options, workFolder);
    constexpr int kFloorReads = 100;

    std::vector<Measured> runs;
    bool anyFailed = false;
    std::map<std::pair<int, int>, double> walls;  // (device, operation) -> wall without adapter
    for (sim::DeviceKind device : options.devices) {
        for (BenchOperation operation : options.operations) {
            LineRunSetup setup{options.simProgram, workFolder, device, operation, 0};
            const auto before = MeasureFloor(options, workFolder, kFloorReads);
            Measured m{operation, device, 0, std::nullopt, tarvo::bench::RunOnLine(setup)};
            m.floor = LesserFloor(before, MeasureFloor(options, workFolder, kFloorReads));
            if (ReportFailure(m)) {
                anyFailed = true;
                continue;
            }
            PrintLine(m);
            walls[{static_cast<int>(device), static_cast<int>(operation)}] = m.run.wallSeconds();
            runs.push_back(std::move(m));
        }
    }
    PrintBreakdown(runs);

    if (!options.adapters.empty()) {
        std::printf(
            "\nUSB-serial adapter latency (tarvo-sim --latency MS holds each reply for that long,\n"
            "as an adapter's latency timer does); extra = what the adapter adds to the run:\n");
        std::fflush(stdout);
    }
    for (int latency : options.adapters) {
        for (BenchOperation operation : options.adapterOperations) {
            const sim::DeviceKind device = sim::DeviceKind::JK3;
            LineRunSetup setup{options.simProgram, workFolder, device, operation, latency};
            Measured m{operation, device, latency, std::nullopt, tarvo::bench::RunOnLine(setup)};
            if (ReportFailure(m)) {
                anyFailed = true;
                continue;
            }
            const auto found = walls.find({static_cast<int>(device), static_cast<int>(operation)});
            PrintAdapterRun(
                m, found == walls.end() ? std::nullopt : std::optional<double>(found->second));
            runs.push_back(std::move(m));
        }
    }

    PrintTargets(runs);
    if (options.pipelineTable && !PrintPipelineTable(options, workFolder)) {
        anyFailed = true;
    }
    if (options.jobTable && !PrintJobTable(options, workFolder)) {
        anyFailed = true;
    }
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
    return anyFailed ? 1 : 0;
}
