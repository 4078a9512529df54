#pragma once
// The security code as text, the one grammar every program takes it in: tarvo-cli's --security
// and --sim-security, its security files, and tarvo-sim's --security.

#include <optional>
#include <string>
#include <string_view>

#include "image/program_state.h"

namespace tarvo {

// Exactly 16 hex digits, upper or lower case, first byte first. Blanks, tabs, line ends, ":"
// and "-" between the digits are ignored, so "FF-FF-..." and a file ending in a line end both
// read; anything else makes the text invalid.
std::optional<SecurityBytes> ParseSecurityCodeText(std::string_view text);

// A file's name as a message or the status line may show it: one that would pass for a
// security code (a code typed where the file's name belongs) is never shown.
std::string FileNameAsShown(const std::string& name);

}  // namespace tarvo
