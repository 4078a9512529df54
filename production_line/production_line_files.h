#pragma once
// The production line's own files, checked with the job's files before any board is powered.

#include <string>

#include "cli/command_line.h"
#include "cli/text_panel.h"

namespace tarvo {

// The board log (--log, appended to) and the serial state (--serial-state, replaced at each
// round) may be no file the job reads or writes (its commands' files, the key file, the
// simulated chip's image, the trace, the report) nor each other, or a board's record would
// land in firmware or be lost to a replaced file. Every refusal is reported on the panel;
// false when there was one.
bool CheckProductionLineFiles(const std::string& logPath, const std::string& serialStatePath,
                              const CliOptions& options, TextPanel& panel);

}  // namespace tarvo
