#pragma once
// The pattern as the S19 file the File menu's Save would write for a chip.

#include <string>

#include "sim/types.h"

namespace tarvo::bench {

// `folder`/pattern-JK3.s19 and the like; written on first use.
std::string PatternFile(const std::string& folder, sim::DeviceKind device);

}  // namespace tarvo::bench
