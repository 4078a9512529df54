#pragma once
// The security code as text: 16 hex digits, given on the command line or in a file. The code
// guards the chip's contents, so nothing here ever puts the digits into a message.

#include <optional>
#include <string>
#include <string_view>

#include "image/program_state.h"

namespace tarvo {

// Exactly 16 hex digits, upper or lower case, first byte first. Blanks, tabs, line ends, ":"
// and "-" between the digits are ignored, so "FF-FF-..." and a file ending in a line end both
// read; anything else makes the text invalid.
std::optional<SecurityBytes> ParseSecurityCodeText(std::string_view text);

// A security file: the code as above, with lines that begin with "#" ignored. "-" reads
// standard input. On failure `error` says why without quoting the file's contents.
std::optional<SecurityBytes> ReadSecurityFile(const std::string& path, std::string& error);

}  // namespace tarvo
