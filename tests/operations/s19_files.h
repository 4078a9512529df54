#pragma once
// S19 text for the tests; the folder to put files in comes with it.

#include <cstdint>
#include <string>
#include <vector>

#include "image/hex_text.h"
#include "tests/support/temp_folder.h"

namespace tarvo::testing {

// One S1 record with its real checksum.
inline std::string S1Line(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    const auto count = static_cast<std::uint8_t>(data.size() + 3);
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    std::string line = "S1" + HexByteToStr2(count) + HexWordToStr4(address);
    for (std::uint8_t value : data) {
        line += HexByteToStr2(value);
        sum += value;
    }
    return line + HexByteToStr2(static_cast<std::uint8_t>(~sum));
}

// The pattern's byte at `address`: it differs from address to address and from $FF.
inline std::uint8_t PatternByte(std::size_t address) {
    return static_cast<std::uint8_t>(address * 7 + 3) & 0x7F;
}

// `count` bytes of the pattern from `address` on.
inline std::vector<std::uint8_t> Pattern(std::uint16_t address, std::size_t count) {
    std::vector<std::uint8_t> data(count);
    for (std::size_t i = 0; i < count; ++i) {
        data[i] = PatternByte(address + i);
    }
    return data;
}

}  // namespace tarvo::testing
