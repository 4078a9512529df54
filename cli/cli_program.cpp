#include "cli/cli_program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/diagnose_job.h"
#include "cli/exit_code.h"
#include "cli/job_files.h"
#include "cli/job_runner.h"
#include "cli/port_listing.h"
#include "cli/serial_port_choice.h"
#include "cli/session_setup.h"
#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "cli/text_panel.h"
#include "cli/trace_port.h"
#include "cli/usage_text.h"
#include "diagnose/port_facts.h"
#include "image/device_choice.h"
#include "link/stop_on_signal_pump.h"
#include "operations/run_frame.h"
#include "platform/terminal.h"

namespace tarvo {

namespace {

bool JobNeedsTarget(const CliOptions& options) {
    return std::any_of(options.commands.begin(), options.commands.end(),
                       [](const JobCommand& command) { return NeedsTarget(command.kind); });
}

// What Exit does in the window: RTS on, DTR off. Every operation ends with its run end, but a
// stop that comes before the first one (while the port is being opened, say) leaves the port
// selection's DTR on: the job's end switches the target off whatever happened before.
void LeaveTargetUnpowered(Session& session) {
    if (session.port.isOpen()) {
        session.port.setRts(true);
        session.port.setDtr(false);
    }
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

int RunJob(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const PortEnumerator& ports) {
    const ParseOutcome parsed = ParseCommandLine(args);
    if (!parsed.options) {
        err << "tarvo-cli: " << parsed.error << '\n' << kUsageHint << '\n';
        return ToInt(ExitCode::Usage);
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
    TextPanelSettings settings;
    settings.verbosity = options.verbosity;
    settings.progressBar = IsTerminal(StandardStream::Error);
    settings.overwriteFiles = options.force;
    settings.stopPressed = &StopSignal::raised;
    TextPanel panel(out, err, settings);

    // The job's state: the device is chosen before the files are checked against its ranges.
    auto state = std::make_unique<ProgramState>();
    if (options.deviceIndex) {
        SelectDevice(*state, *options.deviceIndex);
    }
    ExitCode filesFailure = ExitCode::File;
    const std::optional<CheckedJobFiles> files =
        CheckJobFiles(options, state->device, panel, filesFailure);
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
    if (!JobNeedsTarget(options)) {
        connection = MakeOfflineConnection();
    } else if (options.port.kind == PortKind::Simulated) {
        connection = MakeSimulatedConnection(options, files->simImage, panel);
    } else {
        const PortResolution device = SerialPortPath(options.port, ports);
        if (!device.error.empty()) {
            panel.error(device.error);
            return ToInt(ExitCode::Port);
        }
        connection = MakeSerialConnection(device.path);
        if (IsDiagnoseJob(options)) {
            portFacts = ReadPortFacts(device.path, ports);
        }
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
    pump.attach(session);

    if (IsDiagnoseJob(options)) {
        // A port that does not open is the check's first verdict.
        SetUpSession(options, *files, session, *connection);
        const int code = RunDiagnoseJob(options, session, panel, out, portFacts,
                                        [&reportTrace] { return reportTrace.str(); });
        LeaveTargetUnpowered(session);
        return code;
    }
    if (!SetUpSession(options, *files, session, *connection)) {
        return ToInt(ExitCode::Port);
    }
    const OutputCheck outputFailure = [&]() -> std::optional<std::string> {
        if (panel.outputFailure()) {
            return panel.outputFailure();
        }
        return TraceFailure(traceFile, options.tracePath);
    };
    ExitCode code = RunCommands(options.commands, files->records, session, panel, out,
                                &StopSignal::raised, outputFailure);
    // A session's resident routine runs on after the job's last operation.
    EndResidentPowerCycle(session);
    LeaveTargetUnpowered(session);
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
    try {
        return RunJob(args, out, err, ports);
    } catch (const std::exception& fault) {
        // The simulated chip throws where a wait could never end; a real port never does.
        err << "\ntarvo-cli: internal error: " << fault.what() << '\n';
        return ToInt(ExitCode::Internal);
    }
}

}  // namespace tarvo
