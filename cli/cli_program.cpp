#include "cli/cli_program.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_code.h"
#include "cli/image_output_format.h"
#include "cli/job_driver.h"
#include "cli/job_record.h"
#include "cli/option_table.h"
#include "cli/port_listing.h"
#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "cli/target_job.h"
#include "cli/text_panel.h"
#include "cli/usage_text.h"
#include "platform/terminal.h"
#include "resident/resident_line_speed.h"
#include "trace/trace_port.h"

namespace tarvo {

namespace {

// Known before the parse, so that a usage error ends in a result line too; "--json" as the
// value of an option ("--trace --json") asks for nothing.
bool AsksForJson(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const OptionSpec* option = FindCliOption(args[i]);
        if (option != nullptr && option->id == OptionId::Json) {
            return true;
        }
        if (option != nullptr && option->takesValue()) {
            ++i;
        }
    }
    return false;
}

// -v's line for a job on the resident routine: the speed it keeps for the operator's choice.
std::string KeptLineSpeedText(const CliOptions& options) {
    const LineSpeedChoice choice = options.lineSpeed.value_or(LineSpeedChoice::Auto());
    const ResidentLineSpeed kept = ResidentLineSpeedFor(choice);
    return "Line speed: up to " + std::to_string(kept.baud.value_or(kMonitorBaud)) +
           " baud for program blocks and reads once the resident routine runs, for --line-speed " +
           LineSpeedChoiceText(choice) + " (" + kept.why + ")";
}

bool ReadsToStandardOutput(const CliOptions& options) {
    return std::any_of(
        options.commands.begin(), options.commands.end(), [](const JobCommand& command) {
            return command.kind == CommandKind::Read && command.file == kStandardStreamName;
        });
}

// The one-port job as a line of one board: its texts as they are, its record (--json,
// --verbose's figures), one round, no summary, and its board's exit code as the job's.
class OnePortPresentation final : public JobPresentation {
public:
    OnePortPresentation(const CliOptions& options, std::ostream& textOut, std::ostream& err,
                        std::ostream& dumpOut, JobRecord& record)
        : options_(options),
          record_(record),
          panel_(textOut, err, PanelSettings(options, record)),
          textOut_(textOut),
          dumpOut_(dumpOut) {}

    TextPanel& jobPanel() override { return panel_; }
    std::optional<ExitCode> prepare(const CheckedJobFiles&) override { return std::nullopt; }
    std::optional<std::vector<std::optional<std::uint64_t>>> numberRound(
        std::size_t count) override {
        return std::vector<std::optional<std::uint64_t>>(count);
    }
    void roundError(const std::string& text) override { panel_.error(text); }
    bool boardsStarting(const std::vector<Board>&) override { return true; }
    // The one board's texts are the job's own, on the job's text panel.
    BoardOutput boardOutput(const Board&) override {
        return {panel_, panel_, textOut_, dumpOut_, [this] { return panel_.lastStatus(); }};
    }
    void boardPlaced(const Board&, const JobPlace& place, TargetConnection& connection) override {
        // The job's clock goes with its connection.
        record_.setClock([&connection] { return connection.clockMs() / 1000.0; });
        record_.job(place, options_.commands);
        if (!place.port.empty()) {
            panel_.detail("Port: " + place.port +
                          (place.portWhy.empty() ? "" : " (" + place.portWhy + ")") + ", " +
                          place.lineSpeed);
            panel_.detail("Device: " + place.device);
            if (options_.session) {
                panel_.detail(KeptLineSpeedText(options_));
            }
        }
    }
    void commandsEnded(const Board&, TargetConnection& connection) override {
        if (const std::string report = connection.finalReport(); !report.empty()) {
            panel_.detail(report);
        }
    }
    void boardEnded(const Board&, const BoardResult& result) override { code_ = result.code; }
    void boardLeft(const Board&) override { record_.setClock({}); }
    ExitCode portNotSelected() const override { return ExitCode::Port; }
    bool roundEnded(const std::vector<Board>&, const std::vector<BoardResult>&) override {
        return false;
    }
    ExitCode jobCode(bool roundStarted) override { return roundStarted ? code_ : ExitCode::File; }

private:
    static TextPanelSettings PanelSettings(const CliOptions& options, JobRecord& record) {
        TextPanelSettings settings = JobPanelSettings(options, IsTerminal(StandardStream::Error));
        settings.record = &record;
        return settings;
    }

    const CliOptions& options_;
    JobRecord& record_;
    TextPanel panel_;
    std::ostream& textOut_;
    std::ostream& dumpOut_;
    ExitCode code_ = ExitCode::Internal;
};

// `out` is standard output: with --json it holds the record's lines only, and with read -
// the image only; the text goes to `err` then.
int RunJob(const std::vector<std::string>& args, std::ostream& standardOutput, std::ostream& err,
           const PortEnumerator& ports, bool json, JobRecord& record) {
    std::ostream& out = json ? err : standardOutput;
    const ParseOutcome parsed = ParseCommandLine(args);
    if (!parsed.options) {
        record.message("error", parsed.error);
        return UsageError(err, parsed.error);
    }
    const CliOptions& options = *parsed.options;
    if (options.help) {
        out << UsageText();
        return ToInt(ExitCode::Success);
    }
    if (options.version) {
        out << VersionText();
        return ToInt(ExitCode::Success);
    }
    if (options.listPorts) {
        out << PortListingText(ports.listPorts());
        return ToInt(ExitCode::Success);
    }

    StopSignal::install();
    std::ostream& textOut = ReadsToStandardOutput(options) ? err : out;
    OnePortPresentation oneBoard(options, textOut, err, standardOutput, record);
    return ToInt(
        RunJobRounds({options, {std::string()}, {options.port}, std::nullopt}, oneBoard, ports));
}

}  // namespace

int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunCliProgram(args, out, err, *MakeSystemPortEnumerator());
}

int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const PortEnumerator& ports) {
    const bool json = AsksForJson(args);
    JobRecord record(json ? &out : nullptr);
    const int code = ExitCodeCatchingInternalErrors(
        err, [&] { return RunJob(args, out, err, ports, json, record); });
    record.result(code);
    return code;
}

}  // namespace tarvo
