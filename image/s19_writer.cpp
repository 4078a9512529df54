#include "image/s19_writer.h"

#include <filesystem>
#include <system_error>

#include "image/hex_text.h"
#include "image/range_walk.h"
#include "image/replace_file.h"

namespace tarvo {
namespace {

// Count $13: two address bytes, 16 data bytes and the checksum.
constexpr std::uint8_t kRecordCount = 3 + kLineBlockSize;

std::string S1Record(const ImageBuffer& image, std::uint16_t address) {
    std::string line = "S1" + HexByteToStr2(kRecordCount) + HexWordToStr4(address);
    unsigned sum = kRecordCount + (address >> 8) + (address & 0xFF);
    for (unsigned i = 0; i < kLineBlockSize; ++i) {
        const std::uint8_t byte = image[static_cast<std::uint16_t>(address + i)];
        line += HexByteToStr2(byte);
        sum += byte;
    }
    line += HexByteToStr2(static_cast<std::uint8_t>(~sum & 0xFF));
    return line;
}

}  // namespace

std::vector<std::string> S19Lines(const ProgramState& state) {
    std::vector<std::string> lines;
    for (std::uint16_t address : FlashBlockStarts(state.Device, kLineBlockSize)) {
        lines.push_back(S1Record(state.Image, address));
    }
    for (std::uint16_t address : VectorBlockStarts(state.Device)) {
        lines.push_back(S1Record(state.Image, address));
    }
    lines.emplace_back(kS19EndLine);
    return lines;
}

bool SaveS19File(const ProgramState& state, MessageSink& sink, const std::string& path) {
    return SaveTextLines(S19Lines(state), sink, path);
}

bool SaveTextLines(const std::vector<std::string>& lines, MessageSink& sink,
                   const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !sink.askYesNo(kOverwriteQuestion)) {
        return false;
    }
    std::string contents;
    for (const std::string& line : lines) {
        contents += line;
        contents += '\n';
    }
    if (const auto reason = ReplaceFileContents(path, contents)) {
        sink.errorBox("Cannot save \"" + path + "\": " + *reason);
        return false;
    }
    return true;
}

}  // namespace tarvo
