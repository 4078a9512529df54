#pragma once
// Files before chips: every file a job names is opened, read and checked before any port is
// opened, so a job with a bad file never powers the target, let alone leaves a chip
// half-programmed. What was checked is what runs: the records of each program and verify file
// are kept from the check, and the file is not read again.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/text_panel.h"
#include "image/device_table.h"
#include "image/s19_record_source.h"
#include "simlink/s19_flash_image.h"

namespace tarvo {

struct CheckedJobFiles {
    std::optional<SecurityBytes> securityFileCode;  // from --security-file
    std::optional<FlashImage> simImage;             // from --sim-image
    // The records of each program and verify file as the check read them, by the name the
    // command gives. A file that an earlier read of the same job writes has none: it is read
    // when its command runs.
    std::map<std::string, std::shared_ptr<KeptRecords>> records;
};

// Checks the security file and the simulated chip's image (each a regular file of bounded
// size), the program and verify files whole (format errors and short lines fail the job;
// bytes outside the device's ranges are named as notices), that each read file may be written
// (an existing one only with --force, and only a regular file) and that its name says its
// format (ExitCode::Usage when not), and the trace file (never one of the job's files; an
// existing one only with --force). "-" is standard input or output, never a file.
// Every problem is reported on the panel; nothing comes back when there was one, and `failure`
// says how the job ends: ExitCode::File, or ExitCode::Stopped for Ctrl-C while the security
// code was being read from standard input.
std::optional<CheckedJobFiles> CheckJobFiles(const CliOptions& options, const CurrentDevice& device,
                                             TextPanel& panel, ExitCode& failure);

// A file the job reads or writes, by the role the refusals name it by.
struct NamedFile {
    std::string role;  // "the file of program", "the key file" and so on
    std::string path;
};

// Whether `path`, the file that `option` names for `what` to write, is one of `others` or of
// the job's own files (its commands' files, the key file, the simulated chip's image); if so
// the refusal is on the panel. The same file by SameFile.
bool IsAnotherFileOfTheJob(const std::string& option, const std::string& path, const char* what,
                           std::vector<NamedFile> others, const CliOptions& options,
                           TextPanel& panel);

// Whether a read before `commands[index]` writes the file that command names: the same file by
// SameFile, so "x.s19", "./x.s19" and a link to it are one. Such a file is read when its
// command runs, never taken from what the check kept of the file as it was before the job.
bool WrittenByEarlierRead(const std::vector<JobCommand>& commands, std::size_t index);

}  // namespace tarvo
