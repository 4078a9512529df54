#pragma once
// Saving the two device ranges of the image buffer as an S19 file.

#include <string>
#include <vector>

#include "image/message_sink.h"
#include "image/program_state.h"

namespace tarvo {

inline constexpr const char* kOverwriteQuestion = "Do you want to overwrite?";
inline constexpr const char* kS19EndLine = "S9030000FC";

// The file's lines without line ends: one "S113" record of 16 bytes per step of the flash
// walk and the vector walk, then "S9030000FC".
std::vector<std::string> S19Lines(const ProgramState& state);

// Asks "Do you want to overwrite?" when `path` exists (No: false, nothing written), then
// replaces the file whole. A failed write leaves any old file as it was, is reported in an
// error box naming the file and the reason, and gives false.
bool SaveS19File(const ProgramState& state, MessageSink& sink, const std::string& path);

// What every save of the image does with its text lines: asks before it replaces an existing
// file, writes the lines, each ending in a line feed, through ReplaceFileContents, and shows
// why it could not. True when the file was written.
bool SaveTextLines(const std::vector<std::string>& lines, MessageSink& sink,
                   const std::string& path);

}  // namespace tarvo
