#pragma once
// What the sdcc-built test programs leave in the build folder, read back for the tests: the
// Intel-HEX image, the linker map's symbols, and the same image run in sdcc's own simulator
// (ucsim's shc08) for a second opinion.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cputest {

using Memory = std::array<std::uint8_t, 0x10000>;

// Loads data records into `memory`; returns what was wrong with the file, or "" when none.
std::string loadIntelHex(const std::string& path, Memory& memory);

// The global symbols of an sdld linker map and their addresses.
std::map<std::string, std::uint16_t> readLinkerMap(const std::string& path);

struct UcsimResult {
    std::vector<std::uint8_t> memory;  // from `first`, 16-byte aligned, whole lines
    std::uint8_t a = 0;
    std::uint16_t hx = 0;
    std::uint16_t sp = 0;
};

// Runs `image` in shc08 from reset until the fetch at `stopAt` and dumps `lines` lines of 16
// bytes from `first`. Nothing when the simulator could not be run or said something else.
std::optional<UcsimResult> runInUcsim(const std::string& shc08, const std::string& image,
                                      std::uint16_t stopAt, std::uint16_t first, int lines);

}  // namespace cputest
