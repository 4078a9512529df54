#pragma once
// `tarvo-cli diagnose`: the connection check on the job's port and device, its steps printed as
// they are judged, the report written with --report, and the first failing step's exit code.

#include <functional>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/text_panel.h"
#include "diagnose/port_facts.h"
#include "operations/session.h"

namespace tarvo {

bool IsDiagnoseJob(const CliOptions& options);

// `session` is set up as for any job (its port chosen, open or not); `reportTrace` gives what
// the report's masking trace has written by the time it is asked.
int RunDiagnoseJob(const CliOptions& options, Session& session, TextPanel& panel, std::ostream& out,
                   const PortFacts& facts, const std::function<std::string()>& reportTrace);

// The exit codes of diagnose, for --help.
std::string DiagnoseExitCodesText();

}  // namespace tarvo
