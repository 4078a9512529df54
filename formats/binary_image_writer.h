#pragma once
// Saving the image buffer as a raw binary file: every byte from the first address of the
// flash to the last of the vectors, the addresses between the two ranges as erased flash
// ($FF), so that "FILE.bin@0x<flash start>" loads it back where it was read.

#include <string>

#include "image/message_sink.h"
#include "image/program_state.h"

namespace tarvo {

// The file's bytes.
std::string BinaryImageBytes(const ProgramState& state);

// As SaveS19File: "Do you want to overwrite?" for an existing file, the file replaced whole,
// a failed write reported and the old file kept.
bool SaveBinaryImageFile(const ProgramState& state, MessageSink& sink, const std::string& path);

}  // namespace tarvo
