#include "image/hex_dump.h"

#include "image/hex_text.h"
#include "image/range_walk.h"

namespace tarvo {
namespace {

std::string DumpLine(const ImageBuffer& image, std::uint16_t address) {
    std::string hex = HexWordToStr4(address) + " : ";
    std::string characters;
    for (unsigned i = 0; i < kLineBlockSize; ++i) {
        const std::uint8_t byte = image[static_cast<std::uint16_t>(address + i)];
        hex += HexByteToStr2(byte) + " ";
        characters += byte < 32 ? '.' : static_cast<char>(byte);
    }
    return hex + "  " + characters;
}

}  // namespace

std::vector<std::string> HexDumpLines(const ProgramState& state) {
    std::vector<std::string> lines;
    for (std::uint16_t address : FlashBlockStarts(state.Device, kLineBlockSize)) {
        lines.push_back(DumpLine(state.Image, address));
    }
    for (std::uint16_t address : VectorBlockStarts(state.Device)) {
        lines.push_back(DumpLine(state.Image, address));
    }
    return lines;
}

}  // namespace tarvo
