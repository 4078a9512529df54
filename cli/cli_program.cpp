#include "cli/cli_program.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "cli/exit_code.h"
#include "cli/job_files.h"
#include "cli/job_runner.h"
#include "cli/stop_on_signal_pump.h"
#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "cli/text_panel.h"
#include "cli/trace_port.h"
#include "cli/usage_text.h"
#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "link/security_select.h"
#include "link/start_up.h"

namespace tarvo {

namespace {

bool JobNeedsTarget(const CliOptions& options) {
    return std::any_of(options.commands.begin(), options.commands.end(),
                       [](const JobCommand& command) { return NeedsTarget(command.kind); });
}

// The choices the operator makes in the window before clicking: port, device, security.
bool SetUpSession(const CliOptions& options, const CheckedJobFiles& files, Session& session,
                  TargetConnection& connection) {
    StartUp(session);
    if (!connection.selectPort(session)) {
        return false;
    }
    if (options.deviceIndex) {
        SelectDevice(session.state, *options.deviceIndex);
        // The start-up cleared the default ranges; a JK1 has its own.
        ClearBuffer(session.state, session.panel);
    }
    const std::optional<SecurityBytes>& userCode =
        files.securityFileCode ? files.securityFileCode : options.userSecurityCode;
    if (userCode) {
        session.state.UserSecurityCode = *userCode;
    }
    SelectSecurityClick(session, options.securityOption);
    return true;
}

int RunJob(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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

    StopSignal::install();
    TextPanelSettings settings;
    settings.verbosity = options.verbosity;
    settings.progressBar = ::isatty(STDERR_FILENO) == 1;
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
    if (!JobNeedsTarget(options)) {
        connection = MakeOfflineConnection();
    } else if (options.port.kind == PortKind::Simulated) {
        connection = MakeSimulatedConnection(options, files->simImage, panel);
    } else {
        connection = MakeSerialConnection(options.port);
    }

    std::unique_ptr<TracePort> tracePort;
    ComPort* port = &connection->port();
    if (traceFile.is_open()) {
        tracePort = std::make_unique<TracePort>(*port, traceFile,
                                                [&connection] { return connection->clockMs(); });
        port = tracePort.get();
    }
    StopOnSignalPump pump(connection->pump(), &StopSignal::raised);
    Session session{*state, *port, pump, panel};
    pump.attach(session);

    if (!SetUpSession(options, *files, session, *connection)) {
        return ToInt(ExitCode::Port);
    }
    const ExitCode code =
        RunCommands(options.commands, files->records, session, panel, out, &StopSignal::raised);
    if (const std::string report = connection->finalReport(); !report.empty()) {
        panel.detail(report);
    }
    return ToInt(code);
}

}  // namespace

int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return RunJob(args, out, err);
    } catch (const std::exception& fault) {
        // The simulated chip throws where a wait could never end; a real port never does.
        err << "\ntarvo-cli: internal error: " << fault.what() << '\n';
        return ToInt(ExitCode::Internal);
    }
}

}  // namespace tarvo
