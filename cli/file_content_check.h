#pragma once
// What a well-formed program or verify file holds, judged before the run: a file with no byte
// for the device's ranges would report success with nothing done, and addresses that two
// records give would fail a later verify at a byte the chip is blamed for.

#include <string>

#include "cli/command_line.h"
#include "cli/text_panel.h"
#include "image/device_table.h"
#include "operations/program_file_blocks.h"

namespace tarvo {

// False (with the error on the panel) when `check` holds no data for the device's ranges.
bool CheckFileContent(CommandKind kind, const std::string& path, const S19FileCheck& check,
                      const CurrentDevice& device, TextPanel& panel);

// Names the addresses more than one record gives as a notice, for each command that uses the
// file; the job goes on.
void NameOverlappingAddresses(CommandKind kind, const std::string& path,
                              const LeftOutBytes& overlapping, TextPanel& panel);

}  // namespace tarvo
