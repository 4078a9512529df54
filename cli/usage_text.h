#pragma once
// The texts of --help and --version.

#include <string>

namespace tarvo {

std::string UsageText();
std::string VersionText();
// The one line a usage error ends with.
inline constexpr const char* kUsageHint = "Try 'tarvo-cli --help' for more information.";

}  // namespace tarvo
