#include "production_line/gang_summary.h"

#include <algorithm>
#include <cstdio>

namespace tarvo {

std::string GangSummaryTable(const std::vector<GangSummaryRow>& rows) {
    std::size_t portWidth = 4;
    std::size_t resultWidth = 6;
    for (const GangSummaryRow& row : rows) {
        portWidth = std::max(portWidth, row.port.size());
        resultWidth = std::max(resultWidth, row.result.size());
    }
    const auto line = [&](const std::string& port, const std::string& result,
                          const std::string& code, const std::string& seconds) {
        std::string text = port;
        text.resize(portWidth + 2, ' ');
        text += result;
        text.resize(portWidth + 2 + resultWidth + 2, ' ');
        text += std::string(4 - std::min<std::size_t>(4, code.size()), ' ') + code;
        text += std::string(9 - std::min<std::size_t>(9, seconds.size()), ' ') + seconds;
        return text + "\n";
    };
    std::string table = line("port", "result", "exit", "seconds");
    for (const GangSummaryRow& row : rows) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", row.seconds);
        table += line(row.port, row.result, std::to_string(ToInt(row.code)), seconds);
    }
    return table;
}

ExitCode GangExitCode(const std::vector<GangSummaryRow>& rows, bool stopped) {
    if (stopped) {
        return ExitCode::Stopped;
    }
    for (const GangSummaryRow& row : rows) {
        if (row.code != ExitCode::Success) {
            return row.code;
        }
    }
    return ExitCode::Success;
}

}  // namespace tarvo
