#include "cli/target_job.h"

#include "cli/failure_hints.h"
#include "cli/session_setup.h"
#include "cli/stop_signal.h"
#include "image/device_choice.h"
#include "operations/leave_unpowered.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"

namespace tarvo {

namespace {

// The line that says what to do next, after the failure's own text.
void AddFailureHint(const CliOptions& options, ExitCode code, const Session& session,
                    TextPanel& panel) {
    if (code == ExitCode::NoResponse && panel.lastStatus() == kDeviceNotResponseText) {
        panel.error(
            NoResponseHint(panel.statusBeforeLast(), PortText(options.port), session.state.Device));
    } else if (code == ExitCode::NotBlank) {
        if (const std::optional<std::string> hint =
                NotBlankHint(panel.lastStatus(), session.state.Device)) {
            panel.error(*hint);
        }
    }
}

}  // namespace

TextPanelSettings JobPanelSettings(const CliOptions& options, bool progressBar) {
    TextPanelSettings settings;
    settings.verbosity = options.verbosity;
    settings.progressBar = progressBar;
    settings.overwriteFiles = options.force;
    settings.stopPressed = &StopSignal::raised;
    return settings;
}

void ChooseJobDevice(const CliOptions& options, ProgramState& state) {
    if (options.deviceIndex) {
        SelectDevice(state, *options.deviceIndex);
    }
}

std::optional<CheckedJobFiles> ChooseDeviceAndCheckFiles(const CliOptions& options,
                                                         ProgramState& state, TextPanel& panel,
                                                         ExitCode& failure) {
    // The device is chosen before the files are checked against its ranges.
    ChooseJobDevice(options, state);
    failure = ExitCode::File;
    return CheckJobFiles(options, state.Device, panel, failure);
}

int ExitCodeCatchingInternalErrors(std::ostream& err, const std::function<int()>& job) {
    try {
        return job();
    } catch (const std::exception& fault) {
        err << "\ntarvo-cli: internal error: " << fault.what() << '\n';
        return ToInt(ExitCode::Internal);
    }
}

std::optional<ExitCode> RunJobOnTarget(const TargetJob& job, Session& session,
                                       TargetConnection& connection, TextPanel& panel,
                                       std::ostream& dumpOut) {
    if (!SetUpSession(job.options, job.files, session, connection)) {
        return std::nullopt;
    }
    const ExitCode code = RunCommands(job.options.commands, job.records, session, panel, dumpOut,
                                      &StopSignal::raised, job.outputFailure, job.beforeCommand);
    AddFailureHint(job.options, code, session, panel);
    // A session's resident routine runs on after the job's last operation.
    EndResidentPowerCycle(session);
    // Every operation ends with its run end, but a stop that comes before the first one (while
    // the port is being opened, say) leaves the port selection's DTR on.
    LeaveTargetUnpowered(session);
    return code;
}

}  // namespace tarvo
