#pragma once
// Runs the commands of one job in order against a session that is set up (port open, device
// chosen, security option set), stopping at the first failure.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/text_panel.h"
#include "image/s19_record_source.h"
#include "operations/session.h"

namespace tarvo {

// Why an output of the job (standard output, the trace) can no longer be written, if so.
using OutputCheck = std::function<std::optional<std::string>()>;

// What a production line's board does just before each command (write its serial number).
using BeforeCommand = std::function<void(const JobCommand&)>;

using CheckedRecords = std::map<std::string, std::shared_ptr<KeptRecords>>;

// `checkedRecords` holds the records of the program and verify files as the job's file check
// read them; those commands run on them and never read their file again. A file with none
// there (one an earlier read of the job wrote) is read when its command runs.
// `stopPressed` says whether Ctrl-C came: a job stops before its next command then, and the
// running command has been stopped through the pump. Hex dump lines go to `dumpOut`. A job
// whose output failed stops before its next command too, as a file error: what it would do
// next could not be told.
ExitCode RunCommands(const std::vector<JobCommand>& commands, const CheckedRecords& checkedRecords,
                     Session& session, TextPanel& panel, std::ostream& dumpOut,
                     const std::function<bool()>& stopPressed, const OutputCheck& outputFailure,
                     const BeforeCommand& beforeCommand = {});

}  // namespace tarvo
