#include "image/hex_text.h"

#include <optional>

namespace tarvo {
namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";

std::optional<unsigned> DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return std::nullopt;
}

// A place past the end of the text is an invalid digit, like a non-hex character.
std::optional<unsigned> DigitAt(std::string_view text, std::size_t place) {
    if (place >= text.size()) {
        return std::nullopt;
    }
    return DigitValue(text[place]);
}

}  // namespace

bool IsHexDigit(char c) {
    return DigitValue(c).has_value();
}

std::string HexByteToStr2(std::uint8_t value) {
    return {kUpperDigits[value >> 4], kUpperDigits[value & 0x0F]};
}

std::string HexWordToStr4(std::uint16_t value) {
    return HexByteToStr2(static_cast<std::uint8_t>(value >> 8)) +
           HexByteToStr2(static_cast<std::uint8_t>(value & 0xFF));
}

std::string AddressRangeText(std::uint16_t first, std::uint16_t last) {
    return "$" + HexWordToStr4(first) + "..$" + HexWordToStr4(last);
}

std::uint8_t HexStr2ToByte(std::string_view text) {
    unsigned value = DigitAt(text, 1).value_or(0);
    value += DigitAt(text, 0).value_or(0) * 16;
    return static_cast<std::uint8_t>(value);
}

std::uint16_t HexStr4ToWord(std::string_view text) {
    unsigned value = 0;
    for (int place = 3; place >= 0; --place) {
        const auto digit = DigitAt(text, static_cast<std::size_t>(place));
        if (digit) {
            value += *digit << (4 * (3 - place));
        } else if (place < 3) {
            value = 0;
        }
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace tarvo
