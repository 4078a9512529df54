#pragma once
// Files before chips: every file a job names is opened, read and checked before any port is
// opened, so a job with a bad file never powers the target, let alone leaves a chip
// half-programmed.

#include <optional>

#include "cli/command_line.h"
#include "cli/text_panel.h"
#include "image/device_table.h"

namespace tarvo {

struct CheckedJobFiles {
    std::optional<SecurityBytes> securityFileCode;  // from --security-file
};

// Checks the program and verify files whole (format errors and short lines fail the job;
// bytes outside the device's ranges are named as notices), the security file, and that each
// read file may be written (an existing one only with --force). The simulated chip's image is
// read when the chip is made.
// Every problem is reported on the panel; nothing comes back when there was one.
std::optional<CheckedJobFiles> CheckJobFiles(const CliOptions& options, const CurrentDevice& device,
                                             TextPanel& panel);

}  // namespace tarvo
