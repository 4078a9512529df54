#pragma once
// What a well-formed program or verify file holds, judged before the run: a file with no byte
// for the device's ranges would report success with nothing done, and addresses that two
// records give would fail a later verify at a byte the chip is blamed for.

#include <string>

#include "cli/command_line.h"
#include "cli/text_panel.h"
#include "image/device_table.h"
#include "image/program_state.h"
#include "operations/program_file_blocks.h"

namespace tarvo {

// False (with the error on the panel) when `check` holds no data for the device's ranges.
bool CheckFileContent(CommandKind kind, const std::string& path, const FileRecordCheck& check,
                      const CurrentDevice& device, TextPanel& panel);

// False (with the refusal on the panel) when a program file holds bytes outside the device's
// ranges and `skipThem` (--outside skip) is not given: programmed without them the chip would
// not run. The refusal names the first range and the devices whose ranges hold it. A verify
// file, and a program file with `skipThem`, only has those bytes named as a notice.
bool CheckBytesOutside(CommandKind kind, const std::string& path, const LeftOutBytes& leftOut,
                       const CurrentDevice& device, bool skipThem, TextPanel& panel);

// Whether the image holds a byte other than $FF in the device's ranges: a program of the
// image that holds none would program nothing.
bool ImageHoldsData(const ProgramState& state);

// Why `program` without a file is refused when the image holds no data.
std::string NothingToProgramText(const CurrentDevice& device);

// Names the addresses more than one record gives as a notice, for each command that uses the
// file; the job goes on.
void NameOverlappingAddresses(CommandKind kind, const std::string& path,
                              const LeftOutBytes& overlapping, TextPanel& panel);

}  // namespace tarvo
