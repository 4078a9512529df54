#pragma once
// One job on one target: what the one-port job and every board of a production line share,
// from the panel's settings and the files' check to the target left unpowered at the end.

#include <functional>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/job_files.h"
#include "cli/job_runner.h"
#include "cli/target_connection.h"
#include "cli/text_panel.h"
#include "operations/session.h"

namespace tarvo {

// The text panel's settings that follow from the job's options; `progressBar` where a bar can
// be drawn.
TextPanelSettings JobPanelSettings(const CliOptions& options, bool progressBar);

// The job's device chosen in `state`, if it names one.
void ChooseJobDevice(const CliOptions& options, ProgramState& state);

// Chooses the job's device in `state`, then checks the job's files against its ranges, before
// any target is powered; nothing when a file does not do, with the job's exit code in
// `failure`.
std::optional<CheckedJobFiles> ChooseDeviceAndCheckFiles(const CliOptions& options,
                                                         ProgramState& state, TextPanel& panel,
                                                         ExitCode& failure);

// `job`'s exit code, or the internal error's when it throws: the simulated chip throws where a
// wait could never end; a real port never does.
int ExitCodeCatchingInternalErrors(std::ostream& err, const std::function<int()>& job);

struct TargetJob {
    const CliOptions& options;
    const CheckedJobFiles& files;
    // The records program and verify run on: the files' own, or a board's copy.
    const CheckedRecords& records;
    OutputCheck outputFailure;
    BeforeCommand beforeCommand;
};

// Sets up `session` on `connection` as the window's start-up and choices would, runs the job's
// commands (through `panel`, dump lines to `dumpOut`), ends a session's resident routine and
// leaves the target unpowered whatever happened. Nothing when the port could not be selected:
// the port choice has said why.
std::optional<ExitCode> RunJobOnTarget(const TargetJob& job, Session& session,
                                       TargetConnection& connection, TextPanel& panel,
                                       std::ostream& dumpOut);

}  // namespace tarvo
