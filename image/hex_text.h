#pragma once
// Hexadecimal text for addresses, bytes and the security boxes. Output is always upper case
// and of fixed width. Input never fails: a character that is not a hex digit (or one missing
// because the text is too short) is absorbed by the rules of each conversion.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// True for 0-9, A-F and a-f.
bool IsHexDigit(char c);

std::string HexByteToStr2(std::uint8_t value);   // 200 -> "C8"
std::string HexWordToStr4(std::uint16_t value);  // 60416 -> "EC00"

// first..last as the operator reads a range: "$EC00..$EC1F".
std::string AddressRangeText(std::uint16_t first, std::uint16_t last);

// From the first two characters; an invalid digit counts as 0 in its place ("G5" -> $05,
// "5G" -> $50, "7" -> $70, "" -> $00).
std::uint8_t HexStr2ToByte(std::string_view text);

// From the first four characters, taken from the fourth back to the first. An invalid fourth
// digit counts as 0; an invalid digit further left also drops what the digits to its right
// built, while the digits to its left still count ("12X4" -> $1200, "123X" -> $1230).
std::uint16_t HexStr4ToWord(std::string_view text);

}  // namespace tarvo
