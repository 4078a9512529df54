#pragma once
// One target of a gang job: its own port, event loop, session, power cycles and result, run
// on the thread that calls RunGangTarget. The operations are the same synchronous core the
// one-port job runs; nothing is shared with the other targets but the checked files (each
// target walks its own copy) and the console.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/job_files.h"
#include "production_line/gang_console.h"
#include "production_line/serial_number.h"

namespace tarvo {

struct GangTarget {
    std::size_t index = 0;   // in port order, for the console
    bool simulated = false;  // a built-in simulated chip of its own (--port sim)
    std::string devicePath;  // empty when the port's name did not resolve, or simulated
    std::string portError;   // why not
    // The records of each program and verify file for this target alone, its serial number
    // already in them.
    std::map<std::string, std::shared_ptr<KeptRecords>> records;
    std::optional<SerialNumberSpec> serialSpec;
    std::optional<std::uint64_t> serialNumber;
};

struct GangTargetResult {
    ExitCode code = ExitCode::Internal;
    std::string resultText;  // the last status or error text
    std::uint32_t imageCrc = 0;
    double seconds = 0;
    std::string startedUtc;
};

// `options` is the job's (its port is the first target's and is not used here); `files` what
// the job's check found. Returns when the target's last command has ended through its run end.
GangTargetResult RunGangTarget(const CliOptions& options, const CheckedJobFiles& files,
                               const GangTarget& target, GangConsole& console);

}  // namespace tarvo
