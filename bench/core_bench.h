#pragma once
// What the Google Benchmark program's parts share: a scratch folder for the files they write,
// and the names the closing target lines look up.

#include <string>

#include "sim/types.h"

namespace tarvo::bench {

inline constexpr const char* kProgramVerifyReadName = "virtual/Program-Verify-Read/JK3";

// A folder of this process's own, removed when the program ends.
const std::string& BenchFolder();
// The pattern file for the chip, in that folder.
std::string BenchPatternFile(sim::DeviceKind kind);

}  // namespace tarvo::bench
