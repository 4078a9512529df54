#include "production_line/gang_program.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "cli/cli_program.h"
#include "cli/job_files.h"
#include "cli/security_code_text.h"
#include "cli/serial_port_choice.h"
#include "cli/stop_signal.h"
#include "cli/target_job.h"
#include "cli/text_panel.h"
#include "cli/usage_text.h"
#include "image/device_choice.h"
#include "image/hex_text.h"
#include "image/s19_reader.h"
#include "platform/terminal.h"
#include "production_line/board_log.h"
#include "production_line/board_record.h"
#include "production_line/gang_console.h"
#include "production_line/gang_options.h"
#include "production_line/gang_summary.h"
#include "production_line/gang_target.h"
#include "production_line/next_board_prompt.h"
#include "production_line/production_line_files.h"
#include "production_line/serial_number.h"
#include "production_line/serial_state_file.h"
#include "production_line/side_by_side.h"

namespace tarvo {

namespace {

struct GangJob {
    GangArguments gang;
    CliOptions options;
    std::vector<PortChoice> ports;
    std::optional<SerialNumberSpec> serial;
};

bool Commands(const CliOptions& options, CommandKind kind) {
    return std::any_of(options.commands.begin(), options.commands.end(),
                       [kind](const JobCommand& command) { return command.kind == kind; });
}

// The job's options, each port parsed as the one-port job parses its own; nothing (after
// the usage error) when something does not fit a production line.
std::optional<GangJob> ParseGangJob(const GangArguments& gang, std::ostream& err, int& code) {
    code = ToInt(ExitCode::Usage);
    if (gang.ports.empty()) {
        UsageError(err, "--port is needed: every board of a production line has its own port");
        return std::nullopt;
    }
    GangJob job{gang, {}, {}, std::nullopt};
    for (const std::string& port : gang.ports) {
        std::vector<std::string> args = gang.targetArgs;
        args[1] = port;
        const ParseOutcome parsed = ParseCommandLine(args);
        if (!parsed.options) {
            UsageError(err, parsed.error);
            return std::nullopt;
        }
        if (job.ports.empty()) {
            job.options = *parsed.options;
        }
        job.ports.push_back(parsed.options->port);
    }
    const CliOptions& options = job.options;
    if (!std::any_of(options.commands.begin(), options.commands.end(),
                     [](const JobCommand& command) { return NeedsTarget(command.kind); })) {
        UsageError(err, "a production-line job needs a command for the chip");
        return std::nullopt;
    }
    if (gang.ports.size() > 1 && !options.tracePath.empty()) {
        UsageError(err, "--trace follows one port: give it to a job with one --port");
        return std::nullopt;
    }
    const bool readsIntoFile = std::any_of(
        options.commands.begin(), options.commands.end(),
        [](const JobCommand& c) { return c.kind == CommandKind::Read && !c.file.empty(); });
    if (gang.ports.size() > 1 && readsIntoFile) {
        UsageError(err, "read FILE with several ports: every board would write the same file");
        return std::nullopt;
    }
    if (gang.repeat && options.securityFile == "-") {
        // Read to its end for the code, standard input would leave no answer for the prompt.
        UsageError(err,
                   "--security-file - with --repeat: standard input answers \"Next board\" "
                   "before each round and cannot also hold the code; give the code in a file "
                   "(--security-file FILE)");
        return std::nullopt;
    }
    if (!gang.serialStatePath.empty() && gang.serialText.empty()) {
        UsageError(err, "--serial-state keeps the numbers of --serial: give both");
        return std::nullopt;
    }
    if (!gang.serialText.empty()) {
        std::string why;
        job.serial = ParseSerialNumberSpec(gang.serialText, why);
        if (!job.serial) {
            UsageError(err, why);
            return std::nullopt;
        }
        if (gang.serialStatePath.empty()) {
            UsageError(err,
                       "--serial needs --serial-state FILE, where the next number is kept so "
                       "that no number is given twice");
            return std::nullopt;
        }
        if (!Commands(options, CommandKind::Program)) {
            UsageError(err, "--serial needs a program command to write the number");
            return std::nullopt;
        }
        ProgramState state;
        SelectDevice(state, *options.deviceIndex);
        if (const std::string problem = SerialNumberPlaceProblem(*job.serial, state.Device);
            !problem.empty()) {
            UsageError(err, problem);
            return std::nullopt;
        }
    }
    code = ToInt(ExitCode::Success);
    return job;
}

std::string PortLabel(const std::string& port) {
    return port.starts_with("/dev/") ? port.substr(5) : port;
}

std::string CommandText(const JobCommand& command) {
    if (command.file.empty()) {
        return CommandName(command.kind);
    }
    // A file name that looks like a security code is never written down.
    const bool secret = ParseSecurityCodeText(FileNameWithoutFolders(command.file)).has_value();
    return std::string(CommandName(command.kind)) + " " +
           (secret ? std::string("(name not shown)") : command.file);
}

// The adapter behind a device path, through the links /dev/serial/by-id and the like.
std::string AdapterSerial(const std::string& devicePath,
                          const std::vector<SerialPortDescription>& listed) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(devicePath, error);
    for (const SerialPortDescription& port : listed) {
        if (port.path == devicePath || (!error && port.path == real.string())) {
            return port.serialNumber;
        }
    }
    return {};
}

class GangRun {
public:
    GangRun(GangJob job, std::ostream& out, std::ostream& err, const PortEnumerator& ports)
        : job_(std::move(job)), out_(out), err_(err), ports_(ports) {}

    int run() {
        StopSignal::install();
        const bool errTerminal = IsTerminal(StandardStream::Error);
        const CliOptions& options = job_.options;
        TextPanel panel(out_, err_, JobPanelSettings(options, errTerminal));

        // Files before chips, once for every target.
        ProgramState state;
        ExitCode failure = ExitCode::File;
        files_ = ChooseDeviceAndCheckFiles(options, state, panel, failure);
        device_ = state.Device;
        if (!files_) {
            return ToInt(failure);
        }
        if (!CheckProductionLineFiles(job_.gang.logPath, job_.gang.serialStatePath, options,
                                      panel)) {
            return ToInt(ExitCode::File);
        }
        if (job_.serial) {
            for (const auto& [file, records] : files_->records) {
                if (const int given = SerialBytesInRecords(*records, *job_.serial); given > 0) {
                    panel.notice(file + ": its bytes at $" + HexWordToStr4(job_.serial->address) +
                                 "..$" + HexWordToStr4(job_.serial->lastAddress()) +
                                 " are replaced by each board's serial number");
                }
            }
        }
        if (!job_.gang.logPath.empty()) {
            if (const auto problem = log_.open(job_.gang.logPath)) {
                panel.error(*problem);
                return ToInt(ExitCode::File);
            }
        }
        if (job_.serial) {
            std::string why;
            std::optional<SerialStateFile> opened =
                SerialStateFile::open(job_.gang.serialStatePath, job_.serial->start, why);
            if (!opened) {
                panel.error(why);
                return ToInt(ExitCode::File);
            }
            serialState_.emplace(std::move(*opened));
        }

        std::vector<std::string> labels;
        for (const std::string& port : job_.gang.ports) {
            labels.push_back(PortLabel(port));
        }
        console_ = std::make_unique<GangConsole>(
            out_, err_, labels, errTerminal && options.verbosity != Verbosity::Quiet,
            IsTerminal(StandardStream::Output));
        const bool inputTerminal = IsTerminal(StandardStream::Input);
        std::optional<ExitCode> firstFailure;
        bool stopped = false;
        int boards = 0;
        int failed = 0;
        for (int round = 1;; ++round) {
            const std::optional<std::vector<GangSummaryRow>> rows = runRound();
            if (!rows) {
                return ToInt(firstFailure.value_or(ExitCode::File));
            }
            stopped = StopSignal::raised();
            const ExitCode code = GangExitCode(*rows, false);
            if (code != ExitCode::Success && !firstFailure) {
                firstFailure = code;
            }
            boards += static_cast<int>(rows->size());
            failed +=
                static_cast<int>(std::count_if(rows->begin(), rows->end(), [](const auto& row) {
                    return row.code != ExitCode::Success;
                }));
            std::string table = GangSummaryTable(*rows);
            table.pop_back();
            console_->jobLine(false, table);
            if (job_.gang.repeat) {
                console_->jobLine(false, "Round " + std::to_string(round) + ": " +
                                             Totals(boards, failed) + " so far");
            }
            if (!job_.gang.repeat || stopped) {
                break;
            }
            const NextBoard next = AskForNextBoard(err_, inputTerminal);
            if (next != NextBoard::Program) {
                stopped = next == NextBoard::Stopped;
                if (inputTerminal) {
                    err_ << '\n';
                }
                break;
            }
        }
        if (job_.gang.repeat) {
            console_->jobLine(false, "In all: " + Totals(boards, failed));
        }
        ExitCode code = stopped ? ExitCode::Stopped : firstFailure.value_or(ExitCode::Success);
        if (code == ExitCode::Success && (logFailed_ || console_->outputFailed())) {
            code = ExitCode::File;
        }
        return ToInt(code);
    }

private:
    static std::string Totals(int boards, int failed) {
        return std::to_string(boards) + (boards == 1 ? " board, " : " boards, ") +
               std::to_string(failed) + " failed";
    }

    // One board on every port; nothing when the round could not start (its numbers could
    // not be kept), which ends the job as a file error.
    std::optional<std::vector<GangSummaryRow>> runRound() {
        const std::size_t count = job_.ports.size();
        std::vector<GangTarget> targets(count);
        if (job_.serial) {
            // Every number of the round is taken for good before any board is powered: a
            // crash later never gives one twice, and a failed board's number is not reused.
            const std::uint64_t first = serialState_->next();
            const std::uint64_t step = job_.serial->step;
            using Wide = unsigned __int128;
            const Wide last = Wide{first} + Wide{count - 1} * step;
            if (last > job_.serial->largest() || last + step > ~std::uint64_t{0}) {
                console_->jobLine(true, "tarvo-cli: --serial: the numbers from " +
                                            std::to_string(first) + " for " +
                                            std::to_string(count) + " boards do not fit in " +
                                            std::to_string(job_.serial->bytes) + " bytes");
                return std::nullopt;
            }
            std::string why;
            if (!serialState_->store(static_cast<std::uint64_t>(last + step), why)) {
                console_->jobLine(true, "tarvo-cli: " + why);
                return std::nullopt;
            }
            for (std::size_t i = 0; i < count; ++i) {
                targets[i].serialNumber = first + i * step;
            }
        }
        const std::vector<SerialPortDescription> listed = ports_.listPorts();
        std::vector<std::string> adapters(count);
        for (std::size_t i = 0; i < count; ++i) {
            GangTarget& target = targets[i];
            target.index = i;
            target.serialSpec = job_.serial;
            // Each simulated board is a chip of its own, with its own flash.
            target.simulated = job_.ports[i].kind == PortKind::Simulated;
            if (!target.simulated) {
                const PortResolution resolved = SerialPortPath(job_.ports[i], ports_);
                target.devicePath = resolved.path;
                target.portError = resolved.error;
            }
            for (std::size_t j = 0; j < i && target.portError.empty(); ++j) {
                target.portError = SamePortError(job_.gang.ports[i], target.devicePath,
                                                 job_.gang.ports[j], targets[j].devicePath);
            }
            if (target.portError.empty() && !target.simulated) {
                adapters[i] = AdapterSerial(target.devicePath, listed);
            }
            for (const auto& [file, records] : files_->records) {
                std::string why;
                auto copy = TargetRecords(*records, job_.serial ? &*job_.serial : nullptr,
                                          target.serialNumber.value_or(0), why);
                if (!copy) {
                    console_->jobLine(true, "tarvo-cli: " + file + (": " + why));
                    return std::nullopt;
                }
                target.records.emplace(file, std::move(copy));
            }
        }

        if (!recordStarted(targets, adapters)) {
            return std::nullopt;
        }

        std::vector<GangTargetResult> results(count);
        std::vector<std::function<void()>> work;
        for (std::size_t i = 0; i < count; ++i) {
            work.emplace_back([this, i, &targets, &results, &adapters] {
                results[i] = RunGangTarget(job_.options, *files_, targets[i], *console_);
                record(targets[i], results[i], adapters[i]);
            });
        }
        console_->startBoard();
        RunTargetsSideBySide(std::move(work));
        console_->endBoard();

        std::vector<GangSummaryRow> rows;
        for (std::size_t i = 0; i < count; ++i) {
            rows.push_back({PortLabel(job_.gang.ports[i]), results[i].resultText, results[i].code,
                            results[i].seconds});
        }
        return rows;
    }

    // What the started and the finished record of a board share.
    BoardRecord boardRecord(BoardEvent event, const GangTarget& target,
                            const std::string& adapter) const {
        BoardRecord board;
        board.event = event;
        board.port = target.devicePath.empty() ? job_.gang.ports[target.index] : target.devicePath;
        board.adapterSerial = adapter;
        board.device = device_.DeviceName;
        for (const JobCommand& command : job_.options.commands) {
            board.commands.push_back(CommandText(command));
        }
        board.serialNumber = target.serialNumber;
        return board;
    }

    // Every board's started line, with the number it takes, before any board of the round is
    // powered: a job killed in the round leaves each number it took in the log. False (and no
    // board powered) when the log cannot take them.
    bool recordStarted(const std::vector<GangTarget>& targets,
                       const std::vector<std::string>& adapters) {
        if (!log_.isOpen()) {
            return true;
        }
        for (const GangTarget& target : targets) {
            BoardRecord board = boardRecord(BoardEvent::Started, target, adapters[target.index]);
            board.timeUtc = UtcTimeNow();
            std::string why;
            if (!log_.append(BoardRecordJson(board), why)) {
                logFailed_ = true;
                console_->jobLine(true, "tarvo-cli: " + why +
                                            "; no board of the round is powered without its "
                                            "record");
                return false;
            }
        }
        return true;
    }

    // The board's line in the log, as soon as the board has ended.
    void record(const GangTarget& target, const GangTargetResult& result,
                const std::string& adapter) {
        if (!log_.isOpen()) {
            return;
        }
        BoardRecord board = boardRecord(BoardEvent::Finished, target, adapter);
        board.timeUtc = result.startedUtc;
        board.result = result.resultText;
        board.exitCode = ToInt(result.code);
        board.seconds = result.seconds;
        board.imageCrc = result.imageCrc;
        std::string why;
        if (!log_.append(BoardRecordJson(board), why)) {
            logFailed_ = true;
            console_->targetLine(target.index, true, "tarvo-cli: " + why);
        }
    }

    GangJob job_;
    std::ostream& out_;
    std::ostream& err_;
    const PortEnumerator& ports_;
    CurrentDevice device_;
    std::optional<CheckedJobFiles> files_;
    BoardLog log_;
    std::optional<SerialStateFile> serialState_;
    std::unique_ptr<GangConsole> console_;
    std::atomic<bool> logFailed_{false};
};

}  // namespace

int RunGangProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const PortEnumerator& ports) {
    const GangParse parsed = ParseGangArguments(args);
    if (!parsed.arguments) {
        return UsageError(err, parsed.error);
    }
    // Help, the version and the port list are the same whatever else was given.
    const ParseOutcome plain = ParseCommandLine(parsed.arguments->targetArgs);
    if (plain.options &&
        (plain.options->help || plain.options->version || plain.options->listPorts)) {
        return RunCliProgram(parsed.arguments->targetArgs, out, err, ports);
    }
    // A production line's record is --log, one JSON line a board.
    if (plain.options && plain.options->json) {
        return UsageError(err,
                          "--json records a one-port job; a production line records each "
                          "board with --log FILE (one JSON line a board)");
    }
    int code = 0;
    std::optional<GangJob> job = ParseGangJob(*parsed.arguments, err, code);
    if (!job) {
        return code;
    }
    return ExitCodeCatchingInternalErrors(
        err, [&] { return GangRun(std::move(*job), out, err, ports).run(); });
}

}  // namespace tarvo
