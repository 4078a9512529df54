#include "cli/cli_program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/automatic_port.h"
#include "cli/diagnose_job.h"
#include "cli/exit_code.h"
#include "cli/image_output_format.h"
#include "cli/job_files.h"
#include "cli/job_record.h"
#include "cli/job_runner.h"
#include "cli/option_table.h"
#include "cli/port_listing.h"
#include "cli/serial_port_choice.h"
#include "cli/session_setup.h"
#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "cli/target_job.h"
#include "cli/text_panel.h"
#include "cli/usage_text.h"
#include "diagnose/port_facts.h"
#include "image/device_choice.h"
#include "link/stop_on_signal_pump.h"
#include "operations/leave_unpowered.h"
#include "platform/terminal.h"
#include "trace/trace_port.h"

namespace tarvo {

namespace {

bool JobNeedsTarget(const CliOptions& options) {
    return std::any_of(options.commands.begin(), options.commands.end(),
                       [](const JobCommand& command) { return NeedsTarget(command.kind); });
}

// The trace goes through a buffer: what could not be written shows when it is flushed. Once
// the stream has failed, a second flush of what it still holds gives the system's reason.
std::optional<std::string> TraceFailure(std::ofstream& trace, const std::string& path) {
    if (!trace.is_open()) {
        return std::nullopt;
    }
    errno = 0;
    trace.flush();
    if (trace) {
        return std::nullopt;
    }
    trace.clear();
    errno = 0;
    trace.flush();
    const int why = errno;
    trace.setstate(std::ios::badbit);
    return "--trace: cannot write " + path + ": " +
           (why != 0 ? std::strerror(why) : "the write failed");
}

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

bool ReadsToStandardOutput(const CliOptions& options) {
    return std::any_of(
        options.commands.begin(), options.commands.end(), [](const JobCommand& command) {
            return command.kind == CommandKind::Read && command.file == kStandardStreamName;
        });
}

std::string LineSpeedText(const CliOptions& options) {
    if (options.port.kind != PortKind::Simulated) {
        return "9600 baud 8N1";
    }
    return options.realtime ? "9600 baud 8N1, simulated in real time"
                            : "simulated, unpaced (as fast as it runs)";
}

// The job's clock goes with its connection.
struct RecordClock {
    JobRecord& record;
    ~RecordClock() { record.setClock({}); }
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
    TextPanelSettings settings = JobPanelSettings(options, IsTerminal(StandardStream::Error));
    settings.record = &record;
    std::ostream& textOut = ReadsToStandardOutput(options) ? err : out;
    TextPanel panel(textOut, err, settings);

    auto state = std::make_unique<ProgramState>();
    ExitCode filesFailure = ExitCode::File;
    const std::optional<CheckedJobFiles> files =
        ChooseDeviceAndCheckFiles(options, *state, panel, filesFailure);
    if (!files) {
        return ToInt(filesFailure);
    }

    std::ofstream traceFile;
    if (!options.tracePath.empty()) {
        traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
        if (!traceFile) {
            panel.error("--trace: cannot write " + options.tracePath);
            return ToInt(ExitCode::File);
        }
    }

    std::unique_ptr<TargetConnection> connection;
    PortFacts portFacts{"simulated chip", {}, {}, {}, {}, {}, {}};
    JobPlace place{{}, {}, state->Device.DeviceName, LineSpeedText(options)};
    if (!JobNeedsTarget(options)) {
        connection = MakeOfflineConnection();
    } else if (options.port.kind == PortKind::Simulated) {
        connection = MakeSimulatedConnection(options, files->simImage, panel);
        place.port = "sim";
    } else {
        PortResolution device;
        if (options.port.kind == PortKind::None) {
            const AutomaticPort chosen = ChooseAutomaticPort(ports.listPorts());
            device = {chosen.path, chosen.error};
            place.portWhy = chosen.why;
        } else {
            device = SerialPortPath(options.port, ports);
        }
        if (!device.error.empty()) {
            panel.error(device.error);
            return ToInt(ExitCode::Port);
        }
        connection = MakeSerialConnection(device.path);
        place.port = device.path;
        if (IsDiagnoseJob(options)) {
            portFacts = ReadPortFacts(device.path, ports);
        }
    }
    const RecordClock clock{record};
    record.setClock([&connection] { return connection->clockMs() / 1000.0; });
    record.job(place, options.commands);
    if (!place.port.empty()) {
        panel.detail("Port: " + place.port +
                     (place.portWhy.empty() ? "" : " (" + place.portWhy + ")") + ", " +
                     place.lineSpeed);
        panel.detail("Device: " + place.device);
    }

    std::unique_ptr<TracePort> tracePort;
    ComPort* port = &connection->port();
    if (traceFile.is_open()) {
        tracePort = std::make_unique<TracePort>(*port, traceFile,
                                                [&connection] { return connection->clockMs(); });
        port = tracePort.get();
    }
    // The report keeps a trace of its own, masked as --trace is, to quote whole.
    std::ostringstream reportTrace;
    std::unique_ptr<TracePort> reportPort;
    if (!options.reportPath.empty()) {
        reportPort = std::make_unique<TracePort>(*port, reportTrace,
                                                 [&connection] { return connection->clockMs(); });
        port = reportPort.get();
    }
    StopOnSignalPump pump(connection->pump(), &StopSignal::raised);
    Session session{*state, *port, pump, panel};
    for (TracePort* trace : {reportPort.get(), tracePort.get()}) {
        if (trace != nullptr) {
            session.observers.push_back(trace);
        }
    }
    pump.attach(session);

    if (IsDiagnoseJob(options)) {
        // A port that does not open is the check's first verdict.
        SetUpSession(options, *files, session, *connection);
        const int code = RunDiagnoseJob(options, session, panel, textOut, portFacts,
                                        [&reportTrace] { return reportTrace.str(); });
        LeaveTargetUnpowered(session);
        return code;
    }
    const OutputCheck outputFailure = [&]() -> std::optional<std::string> {
        if (panel.outputFailure()) {
            return panel.outputFailure();
        }
        return TraceFailure(traceFile, options.tracePath);
    };
    // The job's texts (the hint after a silent chip) name the port it ran on, also when it was
    // found without --port.
    CliOptions ranOn = options;
    if (options.port.kind == PortKind::None && !place.port.empty()) {
        ranOn.port = {PortKind::DevicePath, 0, place.port};
    }
    const std::optional<ExitCode> ran =
        RunJobOnTarget({ranOn, *files, files->records, outputFailure, {}}, session, *connection,
                       panel, standardOutput);
    if (!ran) {
        return ToInt(ExitCode::Port);
    }
    ExitCode code = *ran;
    if (const std::string report = connection->finalReport(); !report.empty()) {
        panel.detail(report);
    }
    if (code == ExitCode::Success) {
        if (const std::optional<std::string> failure = outputFailure()) {
            panel.error(*failure);
            code = ExitCode::File;
        }
    }
    return ToInt(code);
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
