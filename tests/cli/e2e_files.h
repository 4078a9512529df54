#pragma once
// Files for the end-to-end tests: a temporary folder, S19 text, and S19 contents as bytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tarvo::test {

using testing::TempFolder;

// One S1 record with its checksum.
std::string S1Record(std::uint16_t address, const std::vector<std::uint8_t>& data);

// The S1 bytes of a file by address, read with the simulator's own small reader (not the
// programmer's), so a file the programmer wrote is judged independently.
std::map<std::uint16_t, std::uint8_t> S19Bytes(const std::string& path);

}  // namespace tarvo::test
