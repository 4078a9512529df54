// The hex conversions against the digit rules they document, on any text at all: only the
// first two (four) characters count, an invalid or missing digit is absorbed in its place, and
// what the output conversions write reads back as the same value.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image/hex_text.h"

namespace {

using namespace tarvo;

// The value of a digit by its place in "0123456789ABCDEFabcdef", or -1.
int DigitOf(std::string_view text, std::size_t place) {
    static constexpr std::string_view kDigits = "0123456789ABCDEFabcdef";
    if (place >= text.size()) {
        return -1;
    }
    const std::size_t found = kDigits.find(text[place]);
    if (found == std::string_view::npos) {
        return -1;
    }
    return static_cast<int>(found < 16 ? found : found - 6);
}

unsigned ByteModel(std::string_view text) {
    const int high = DigitOf(text, 0);
    const int low = DigitOf(text, 1);
    return (high < 0 ? 0u : static_cast<unsigned>(high) * 16) + (low < 0 ? 0u : unsigned(low));
}

unsigned WordModel(std::string_view text) {
    unsigned value = 0;
    for (int place = 3; place >= 0; --place) {
        const int digit = DigitOf(text, static_cast<std::size_t>(place));
        if (digit >= 0) {
            value += static_cast<unsigned>(digit) << (4 * (3 - place));
        } else if (place < 3) {
            value = 0;
        }
    }
    return value;
}

bool IsUpperHex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Check(HexStr2ToByte(text) == ByteModel(text));
    Check(HexStr4ToWord(text) == WordModel(text));
    Check(HexStr2ToByte(text) == HexStr2ToByte(text.substr(0, 2)));
    Check(HexStr4ToWord(text) == HexStr4ToWord(text.substr(0, 4)));
    for (char c : text) {
        Check(IsHexDigit(c) == (DigitOf(std::string_view(&c, 1), 0) >= 0));
    }

    if (size >= 2) {
        const auto word = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
        const std::string four = HexWordToStr4(word);
        Check(four.size() == 4 && IsUpperHex(four));
        Check(HexStr4ToWord(four) == word);
        const std::string two = HexByteToStr2(data[0]);
        Check(two.size() == 2 && IsUpperHex(two));
        Check(HexStr2ToByte(two) == data[0]);
        Check(four.substr(0, 2) == two);
    }
    return 0;
}
