#include "image/s19_line.h"

#include <algorithm>

#include "image/hex_text.h"

namespace tarvo {
namespace {

constexpr std::size_t kTypePlace = 1;
constexpr std::size_t kCountPlace = 2;
constexpr std::size_t kAddressPlace = 4;
constexpr std::size_t kDataPlace = 8;
constexpr std::uint8_t kDataRecordType = 1;
constexpr std::uint8_t kAddressAndChecksumBytes = 3;

// The text from `place` on; empty past the end, which the conversions absorb as invalid digits.
std::string_view From(std::string_view text, std::size_t place) {
    return text.substr(std::min(place, text.size()));
}

}  // namespace

ImageRecord ParseS19Line(std::string_view text) {
    ImageRecord line;
    if (text.empty()) {
        line.kind = RecordKind::Blank;
        return line;
    }
    if (text[0] != 'S') {
        line.kind = RecordKind::FormatError;
        return line;
    }
    // The type is one digit, read as the two-digit text "0" and that digit.
    const char typeText[2] = {'0', text.size() > kTypePlace ? text[kTypePlace] : '\0'};
    line.type = HexStr2ToByte(std::string_view(typeText, text.size() > kTypePlace ? 2 : 1));
    line.count = HexStr2ToByte(From(text, kCountPlace));
    line.address = HexStr4ToWord(From(text, kAddressPlace));
    if (line.type != kDataRecordType || line.count <= kAddressAndChecksumBytes) {
        line.kind = RecordKind::Skipped;
        return line;
    }
    const std::size_t dataBytes = line.count - kAddressAndChecksumBytes;
    // The record must hold every digit its count announces, the checksum's included: a line
    // cut short (a truncated download, an editor's slip) is rejected whole, never read as
    // data it does not have.
    if (text.size() < kAddressPlace + 2 * std::size_t{line.count}) {
        line.kind = RecordKind::ShortLine;
        return line;
    }
    // Every digit from the count to the checksum is a hex digit, or the record is damaged: the
    // absorbing conversion would program $01 where the file says $11 behind a NUL.
    const std::string_view digits = text.substr(kCountPlace, 2 + 2 * std::size_t{line.count});
    if (!std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
        line.kind = RecordKind::BadDigit;
        return line;
    }
    // The checksum is the ones' complement of the sum of the count, address and data bytes.
    unsigned sum = line.count + (line.address >> 8) + (line.address & 0xFF);
    std::vector<std::uint8_t> data;
    data.reserve(dataBytes);
    for (std::size_t i = 0; i < dataBytes; ++i) {
        data.push_back(HexStr2ToByte(text.substr(kDataPlace + 2 * i, 2)));
        sum += data.back();
    }
    const std::uint8_t checksum = HexStr2ToByte(text.substr(kDataPlace + 2 * dataBytes, 2));
    if (static_cast<std::uint8_t>(~sum) != checksum) {
        line.kind = RecordKind::BadChecksum;
        return line;
    }
    line.kind = RecordKind::Data;
    line.data = std::move(data);
    return line;
}

const char* S19FormatProblem(RecordKind kind) {
    switch (kind) {
        case RecordKind::FormatError:
            return "it does not begin with \"S\"";
        case RecordKind::ShortLine:
            return "it is shorter than its count field says";
        case RecordKind::BadDigit:
            return "its record holds a character that is not a hex digit";
        case RecordKind::BadChecksum:
            return "its record's checksum does not match";
        case RecordKind::Blank:
        case RecordKind::Skipped:
        case RecordKind::Data:
            break;
    }
    return "";
}

}  // namespace tarvo
