#include "ui/dump_text.h"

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

QChar DumpCharacter(std::uint8_t byte) {
    if (byte == 0x7F) {
        return QChar(kNone);
    }
    if (byte == 0xAD) {
        return QChar(u'-');  // the soft hyphen is drawn only where a line breaks
    }
    if (byte >= 0x80 && byte < 0xA0) {
        return QChar(kWindowsUpperControls[byte - 0x80]);
    }
    return QChar(static_cast<char16_t>(byte));
}

QString DumpLineText(const std::string& line) {
    QString text;
    text.reserve(static_cast<qsizetype>(line.size()));
    for (char c : line) {
        text.append(DumpCharacter(static_cast<std::uint8_t>(c)));
    }
    return text;
}

}  // namespace tarvo
