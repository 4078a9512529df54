#pragma once
// The flash contents the benchmarks program, verify and read, and the S19 texts made of them.

#include <cstdint>
#include <string>

#include "image/program_state.h"

namespace tarvo::bench {

// A byte for every address that varies along the range, so nothing the line carries is
// a run of one value. The security bytes stay $FF so the blank code opens every chip.
std::uint8_t PatternByte(std::uint16_t address);

// The pattern over the current device's flash and vector ranges of the image buffer.
void FillWithPattern(ProgramState& state);

// The S19 file the File menu's Save would write from the state's buffer.
std::string DeviceS19Text(const ProgramState& state);

// 4096 records of 16 bytes covering all of $0000..$FFFF with the pattern, and an S9 line.
std::string FullImageS19Text();

// Writes `text` to `path`; throws std::runtime_error when it cannot.
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace tarvo::bench
