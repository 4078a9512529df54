#include "production_line/production_line_files.h"

#include "cli/job_files.h"
#include "production_line/serial_state_file.h"

namespace tarvo {

bool CheckProductionLineFiles(const std::string& logPath, const std::string& serialStatePath,
                              const CliOptions& options, TextPanel& panel) {
    const NamedFile trace{"the --trace file", options.tracePath};
    const NamedFile report{"the --report file", options.reportPath};
    // The lock file too: the log's own lock on it would wait for the serial state's for ever.
    const std::string stateLock =
        serialStatePath.empty() ? std::string() : SerialStateFile::lockPathOf(serialStatePath);
    if (!logPath.empty() && IsAnotherFileOfTheJob("--log", logPath, "board log",
                                                  {trace,
                                                   report,
                                                   {"the --serial-state file", serialStatePath},
                                                   {"the --serial-state file's lock", stateLock}},
                                                  options, panel)) {
        return false;
    }
    return serialStatePath.empty() ||
           !IsAnotherFileOfTheJob("--serial-state", serialStatePath, "serial state",
                                  {trace, report}, options, panel);
}

}  // namespace tarvo
