#pragma once
// The lines of the hex viewer: the two device ranges, 16 bytes a line.

#include <string>
#include <vector>

#include "image/program_state.h"

namespace tarvo {

// "EC00 : " then 16 times two hex digits and a blank, two blanks, and 16 characters: a byte of
// 32 or more as itself, one below 32 as ".". Bytes of 128 and more stay single raw bytes here;
// the viewer decodes the text as Latin-1 so that each shows as one character.
std::vector<std::string> HexDumpLines(const ProgramState& state);

}  // namespace tarvo
