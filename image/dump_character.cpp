#include "image/dump_character.h"

#include <array>

namespace tarvo {

namespace {

constexpr char16_t kNone = u'.';
constexpr std::array<char16_t, 32> kWindowsUpperControls{
    u'\u20AC', kNone,     u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', kNone,     u'\u017D', kNone,
    kNone,     u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', kNone,     u'\u017E', u'\u0178',
};

}  // namespace

char16_t DumpCharacter(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F) {
        return kNone;
    }
    if (byte == 0xAD) {
        return u'-';
    }
    if (byte >= 0x80 && byte < 0xA0) {
        return kWindowsUpperControls[byte - 0x80];
    }
    return static_cast<char16_t>(byte);
}

std::string DumpLineAscii(const std::string& line) {
    std::string text = line;
    for (char& c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte > 0x7E) {
            c = '.';
        }
    }
    return text;
}

}  // namespace tarvo
