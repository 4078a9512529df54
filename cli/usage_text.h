#pragma once
// The texts of --help and --version.

#include <ostream>
#include <string>

namespace tarvo {

std::string UsageText();
std::string VersionText();
// The one line a usage error ends with.
inline constexpr const char* kUsageHint = "Try 'tarvo-cli --help' for more information.";

// Writes a usage error with the hint to `err`; the usage error's exit code.
int UsageError(std::ostream& err, const std::string& message);

}  // namespace tarvo
