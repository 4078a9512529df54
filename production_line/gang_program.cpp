#include "production_line/gang_program.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "cli/board_record.h"
#include "cli/cli_program.h"
#include "cli/job_driver.h"
#include "cli/job_files.h"
#include "cli/security_code_text.h"
#include "cli/serial_number.h"
#include "cli/serial_port_choice.h"
#include "cli/side_by_side.h"
#include "cli/stop_signal.h"
#include "cli/target_job.h"
#include "cli/text_panel.h"
#include "cli/usage_text.h"
#include "image/device_choice.h"
#include "image/hex_text.h"
#include "image/s19_reader.h"
#include "platform/terminal.h"
#include "production_line/board_log.h"
#include "production_line/gang_console.h"
#include "production_line/gang_options.h"
#include "production_line/gang_summary.h"
#include "production_line/gang_target.h"
#include "production_line/next_board_prompt.h"
#include "production_line/production_line_files.h"
#include "production_line/serial_state_file.h"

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
    // Files of one board: several boards would write the same file at once.
    const std::pair<const std::string*, const char*> oneBoardFiles[]{
        {&options.tracePath, "--trace follows one port: give it to a job with one --port"},
        {&options.reportPath,
         "--report writes one board's diagnosis: give it to a job with one --port"},
    };
    for (const auto& [path, why] : oneBoardFiles) {
        if (gang.ports.size() > 1 && !path->empty()) {
            UsageError(err, why);
            return std::nullopt;
        }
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

// The production line's presentation and policy: every board's lines prefixed with its port,
// its serial number, its record in the log, a summary after each round, the next board at a
// keypress, and the job's code from every board's.
class LinePresentation final : public JobPresentation {
public:
    LinePresentation(const GangJob& job, std::ostream& out, std::ostream& err,
                     const PortEnumerator& ports)
        : job_(job),
          out_(out),
          err_(err),
          ports_(ports),
          errTerminal_(IsTerminal(StandardStream::Error)),
          panel_(out_, err_, JobPanelSettings(job.options, errTerminal_)) {
        ProgramState state;
        ChooseJobDevice(job.options, state);
        device_ = state.Device;
    }

    TextPanel& jobPanel() override { return panel_; }

    std::optional<ExitCode> prepare(const CheckedJobFiles& files) override {
        const CliOptions& options = job_.options;
        if (!CheckProductionLineFiles(job_.gang.logPath, job_.gang.serialStatePath, options,
                                      panel_)) {
            return ExitCode::File;
        }
        if (job_.serial) {
            for (const auto& [file, records] : files.records) {
                if (const int given = SerialBytesInRecords(*records, *job_.serial); given > 0) {
                    panel_.notice(file + ": its bytes at $" + HexWordToStr4(job_.serial->address) +
                                  "..$" + HexWordToStr4(job_.serial->lastAddress()) +
                                  " are replaced by each board's serial number");
                }
            }
        }
        if (!job_.gang.logPath.empty()) {
            if (const auto problem = log_.open(job_.gang.logPath)) {
                panel_.error(*problem);
                return ExitCode::File;
            }
        }
        if (job_.serial) {
            std::string why;
            std::optional<SerialStateFile> opened =
                SerialStateFile::open(job_.gang.serialStatePath, job_.serial->start, why);
            if (!opened) {
                panel_.error(why);
                return ExitCode::File;
            }
            serialState_.emplace(std::move(*opened));
        }
        std::vector<std::string> labels;
        for (const std::string& port : job_.gang.ports) {
            labels.push_back(PortLabel(port));
        }
        console_ = std::make_unique<GangConsole>(
            out_, err_, labels, errTerminal_ && options.verbosity != Verbosity::Quiet,
            IsTerminal(StandardStream::Output));
        inputTerminal_ = IsTerminal(StandardStream::Input);
        return std::nullopt;
    }

    std::optional<std::vector<std::optional<std::uint64_t>>> numberRound(
        std::size_t count) override {
        std::vector<std::optional<std::uint64_t>> numbers(count);
        if (!job_.serial) {
            return numbers;
        }
        // Every number of the round is taken for good before any board is powered: a crash
        // later never gives one twice, and a failed board's number is not reused.
        const std::uint64_t first = serialState_->next();
        const std::uint64_t step = job_.serial->step;
        using Wide = unsigned __int128;
        const Wide last = Wide{first} + Wide{count - 1} * step;
        if (last > job_.serial->largest() || last + step > ~std::uint64_t{0}) {
            console_->jobLine(true, "tarvo-cli: --serial: the numbers from " +
                                        std::to_string(first) + " for " + std::to_string(count) +
                                        " boards do not fit in " +
                                        std::to_string(job_.serial->bytes) + " bytes");
            return std::nullopt;
        }
        std::string why;
        if (!serialState_->store(static_cast<std::uint64_t>(last + step), why)) {
            console_->jobLine(true, "tarvo-cli: " + why);
            return std::nullopt;
        }
        for (std::size_t i = 0; i < count; ++i) {
            numbers[i] = first + i * step;
        }
        return numbers;
    }

    void roundError(const std::string& text) override {
        console_->jobLine(true, "tarvo-cli: " + text);
    }

    bool boardsStarting(const std::vector<Board>& boards) override {
        const std::vector<SerialPortDescription> listed = ports_.listPorts();
        adapters_.assign(boards.size(), {});
        boardPanels_.clear();
        boardPanels_.resize(boards.size());
        for (const Board& board : boards) {
            if (board.portError.empty() && !board.simulated) {
                adapters_[board.index] = AdapterSerial(board.devicePath, listed);
            }
        }
        if (!recordStarted(boards)) {
            return false;
        }
        console_->startBoard();
        return true;
    }

    // Made on the board's thread, into the board's own place.
    BoardOutput boardOutput(const Board& board) override {
        boardPanels_[board.index] = MakeLineBoardPanel(job_.options, *console_, board.index);
        return boardPanels_[board.index]->output();
    }
    void boardPlaced(const Board&, const JobPlace&, TargetConnection&) override {}
    void commandsEnded(const Board&, TargetConnection&) override {}
    void boardEnded(const Board& board, const BoardResult& result) override {
        record(board, result);
    }
    void boardLeft(const Board&) override {}
    // A board that Ctrl-C stopped while its port was being opened stands as stopped.
    ExitCode portNotSelected() const override {
        return StopSignal::raised() ? ExitCode::Stopped : ExitCode::Port;
    }

    bool roundEnded(const std::vector<Board>& boards,
                    const std::vector<BoardResult>& results) override {
        console_->endBoard();
        std::vector<GangSummaryRow> rows;
        for (const Board& board : boards) {
            const BoardResult& result = results[board.index];
            rows.push_back(
                {PortLabel(board.portName), result.resultText, result.code, result.seconds});
        }
        stopped_ = StopSignal::raised();
        const ExitCode code = GangExitCode(rows, false);
        if (code != ExitCode::Success && !firstFailure_) {
            firstFailure_ = code;
        }
        boards_ += static_cast<int>(rows.size());
        failed_ += static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& row) {
            return row.code != ExitCode::Success;
        }));
        std::string table = GangSummaryTable(rows);
        table.pop_back();
        console_->jobLine(false, table);
        if (job_.gang.repeat) {
            console_->jobLine(false, "Round " + std::to_string(++round_) + ": " +
                                         Totals(boards_, failed_) + " so far");
        }
        if (!job_.gang.repeat || stopped_) {
            return false;
        }
        const NextBoard next = AskForNextBoard(err_, inputTerminal_);
        if (next != NextBoard::Program) {
            stopped_ = next == NextBoard::Stopped;
            if (inputTerminal_) {
                err_ << '\n';
            }
            return false;
        }
        return true;
    }

    ExitCode jobCode(bool roundStarted) override {
        if (!roundStarted) {
            return firstFailure_.value_or(ExitCode::File);
        }
        if (job_.gang.repeat) {
            console_->jobLine(false, "In all: " + Totals(boards_, failed_));
        }
        ExitCode code = stopped_ ? ExitCode::Stopped : firstFailure_.value_or(ExitCode::Success);
        if (code == ExitCode::Success && (logFailed_ || console_->outputFailed())) {
            code = ExitCode::File;
        }
        return code;
    }

private:
    static std::string Totals(int boards, int failed) {
        return std::to_string(boards) + (boards == 1 ? " board, " : " boards, ") +
               std::to_string(failed) + " failed";
    }

    // What the started and the finished record of a board share.
    BoardRecord boardRecord(BoardEvent event, const Board& board) const {
        BoardRecord record;
        record.event = event;
        record.port = board.devicePath.empty() ? board.portName : board.devicePath;
        record.adapterSerial = adapters_[board.index];
        record.device = device_.DeviceName;
        for (const JobCommand& command : job_.options.commands) {
            record.commands.push_back(CommandText(command));
        }
        record.serialNumber = board.serialNumber;
        return record;
    }

    // Every board's started line, with the number it takes, before any board of the round is
    // powered: a job killed in the round leaves each number it took in the log. False (and no
    // board powered) when the log cannot take them.
    bool recordStarted(const std::vector<Board>& boards) {
        if (!log_.isOpen()) {
            return true;
        }
        for (const Board& board : boards) {
            BoardRecord record = boardRecord(BoardEvent::Started, board);
            record.timeUtc = UtcTimeNow();
            std::string why;
            if (!log_.append(BoardRecordJson(record), why)) {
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
    void record(const Board& board, const BoardResult& result) {
        if (!log_.isOpen()) {
            return;
        }
        BoardRecord record = boardRecord(BoardEvent::Finished, board);
        record.timeUtc = result.startedUtc;
        record.result = result.resultText;
        record.exitCode = ToInt(result.code);
        record.seconds = result.seconds;
        record.imageCrc = result.imageCrc;
        std::string why;
        if (!log_.append(BoardRecordJson(record), why)) {
            logFailed_ = true;
            console_->targetLine(board.index, true, "tarvo-cli: " + why);
        }
    }

    const GangJob& job_;
    std::ostream& out_;
    std::ostream& err_;
    const PortEnumerator& ports_;
    bool errTerminal_;
    TextPanel panel_;
    bool inputTerminal_ = false;
    CurrentDevice device_;
    BoardLog log_;
    std::optional<SerialStateFile> serialState_;
    std::unique_ptr<GangConsole> console_;
    std::vector<std::string> adapters_;
    std::vector<std::unique_ptr<LineBoardPanel>> boardPanels_;
    std::atomic<bool> logFailed_{false};
    std::optional<ExitCode> firstFailure_;
    bool stopped_ = false;
    int round_ = 0;
    int boards_ = 0;
    int failed_ = 0;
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
    return ExitCodeCatchingInternalErrors(err, [&] {
        StopSignal::install();
        LinePresentation line(*job, out, err, ports);
        return ToInt(
            RunJobRounds({job->options, job->gang.ports, job->ports, job->serial}, line, ports));
    });
}

}  // namespace tarvo
