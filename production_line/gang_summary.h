#pragma once
// The table a gang job prints after each round, and the rule for the job's exit code.

#include <string>
#include <vector>

#include "cli/exit_code.h"

namespace tarvo {

struct GangSummaryRow {
    std::string port;
    std::string result;
    ExitCode code = ExitCode::Success;
    double seconds = 0;
};

// "port  result  exit  seconds", one row per target in port order, columns aligned.
std::string GangSummaryTable(const std::vector<GangSummaryRow>& rows);

// 0 when every target succeeded. A job stopped by Ctrl-C (or SIGTERM, SIGHUP) gives 130, as
// the one-port job does. Otherwise the code of the first failing target in port order.
ExitCode GangExitCode(const std::vector<GangSummaryRow>& rows, bool stopped);

}  // namespace tarvo
