#pragma once
// Runs the commands of one job in order against a session that is set up (port open, device
// chosen, security option set), stopping at the first failure.

#include <functional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/text_panel.h"
#include "link/session.h"

namespace tarvo {

// `stopPressed` says whether Ctrl-C came: a job stops before its next command then, and the
// running command has been stopped through the pump. Hex dump lines go to `dumpOut`.
ExitCode RunCommands(const std::vector<JobCommand>& commands, Session& session, TextPanel& panel,
                     std::ostream& dumpOut, const std::function<bool()>& stopPressed);

}  // namespace tarvo
