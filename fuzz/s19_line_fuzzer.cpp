// One S19 line of any content: classified without a crash, and a data record holds exactly
// the bytes its digits say, never more than its count announces, only when every digit is a
// hex digit and its checksum matches.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "image/hex_text.h"
#include "image/s19_line.h"

namespace {

using namespace tarvo;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The text from `place` on; empty past its end.
std::string_view From(std::string_view text, std::size_t place) {
    return text.substr(std::min(place, text.size()));
}

void CheckLine(std::string_view text) {
    const ImageRecord line = ParseS19Line(text);
    if (text.empty()) {
        Check(line.kind == RecordKind::Blank);
        return;
    }
    if (text[0] != 'S') {
        Check(line.kind == RecordKind::FormatError);
        return;
    }
    Check(line.kind != RecordKind::Blank && line.kind != RecordKind::FormatError);
    if (line.kind != RecordKind::Data) {
        Check(line.data.empty());
    }
    if (line.kind == RecordKind::Skipped) {
        Check(line.type != 1 || line.count <= 3);
        return;
    }
    // A data record or one rejected whole: type 1 with at least one data byte.
    Check(line.type == 1 && line.count > 3);
    Check(line.count == HexStr2ToByte(From(text, 2)));
    Check(line.address == HexStr4ToWord(From(text, 4)));
    const std::size_t dataBytes = line.count - 3u;
    const bool longEnough = text.size() >= 4 + 2 * std::size_t{line.count};
    Check(longEnough == (line.kind != RecordKind::ShortLine));
    if (!longEnough) {
        return;
    }
    const std::string_view digits = text.substr(2, 2 + 2 * std::size_t{line.count});
    const bool allHex = std::all_of(digits.begin(), digits.end(), IsHexDigit);
    Check(allHex == (line.kind != RecordKind::BadDigit));
    if (!allHex) {
        return;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i + 2 < digits.size(); i += 2) {
        sum += HexStr2ToByte(digits.substr(i, 2));
    }
    const bool sumMatches =
        static_cast<std::uint8_t>(~sum) == HexStr2ToByte(digits.substr(digits.size() - 2));
    Check(sumMatches == (line.kind == RecordKind::Data));
    Check(IsFormatError(line) == !sumMatches);
    if (line.kind == RecordKind::Data) {
        Check(line.data.size() == dataBytes);
        for (std::size_t i = 0; i < dataBytes; ++i) {
            Check(line.data[i] == HexStr2ToByte(text.substr(8 + 2 * i, 2)));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckLine(input);
    // Every line of a multi-line input on its own as well, split at each line end the file
    // reader knows ("\n", "\r\n", a bare "\r").
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\n' || input[i] == '\r') {
            CheckLine(input.substr(start, i - start));
            start = i + 1;
        }
    }
    return 0;
}
