#include "formats/intel_hex_writer.h"

#include "image/hex_text.h"
#include "image/range_walk.h"
#include "image/s19_writer.h"

namespace tarvo {
namespace {

std::string DataRecord(const ImageBuffer& image, std::uint16_t address) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a chain of
    // operator+ that starts with a literal (-Wrestrict).
    std::string line = ":";
    line += HexByteToStr2(kLineBlockSize);
    line += HexWordToStr4(address);
    line += "00";
    unsigned sum = kLineBlockSize + (address >> 8) + (address & 0xFF);
    for (unsigned i = 0; i < kLineBlockSize; ++i) {
        const std::uint8_t byte = image[static_cast<std::uint16_t>(address + i)];
        line += HexByteToStr2(byte);
        sum += byte;
    }
    // Two's complement: the bytes of the record with the checksum add up to zero.
    line += HexByteToStr2(static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF));
    return line;
}

}  // namespace

std::vector<std::string> IntelHexLines(const ProgramState& state) {
    std::vector<std::string> lines;
    for (std::uint16_t address : FlashBlockStarts(state.Device, kLineBlockSize)) {
        lines.push_back(DataRecord(state.Image, address));
    }
    for (std::uint16_t address : VectorBlockStarts(state.Device)) {
        lines.push_back(DataRecord(state.Image, address));
    }
    lines.emplace_back(kIntelHexEndLine);
    return lines;
}

bool SaveIntelHexFile(const ProgramState& state, MessageSink& sink, const std::string& path) {
    return SaveTextLines(IntelHexLines(state), sink, path);
}

}  // namespace tarvo
