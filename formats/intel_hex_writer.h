#pragma once
// Saving the two device ranges of the image buffer as an Intel HEX file, the way the S19
// writer saves them: one 16-byte data record per step of the flash walk and the vector walk.

#include <string>
#include <vector>

#include "image/message_sink.h"
#include "image/program_state.h"

namespace tarvo {

inline constexpr const char* kIntelHexEndLine = ":00000001FF";

// The file's lines without line ends: ":10AAAA00" + 16 bytes + checksum for each step, then
// ":00000001FF". Addresses fit 16 bits, so no extended address record is needed.
std::vector<std::string> IntelHexLines(const ProgramState& state);

// As SaveS19File: "Do you want to overwrite?" for an existing file, the file replaced whole,
// a failed write reported and the old file kept.
bool SaveIntelHexFile(const ProgramState& state, MessageSink& sink, const std::string& path);

}  // namespace tarvo
