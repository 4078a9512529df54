#include "bench/bench_image.h"

#include <fstream>
#include <stdexcept>

#include "image/clear_buffer.h"
#include "image/hex_text.h"
#include "image/s19_writer.h"

namespace tarvo::bench {
namespace {

bool IsSecurityByte(unsigned address) {
    return address >= kSecurityBytesAddress && address < kSecurityBytesAddress + 8u;
}

void FillRange(ImageBuffer& image, unsigned first, unsigned last) {
    for (unsigned a = first; a <= last; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        image[address] = IsSecurityByte(a) ? 0xFF : PatternByte(address);
    }
}

}  // namespace

std::uint8_t PatternByte(std::uint16_t address) {
    return static_cast<std::uint8_t>((address * 37u + (address >> 8) * 11u + 5u) & 0xFF);
}

void FillWithPattern(ProgramState& state) {
    FillRange(state.Image, state.Device.FlashStart, state.Device.FlashEnd);
    FillRange(state.Image, state.Device.VectorStart, state.Device.VectorEnd);
}

std::string DeviceS19Text(const ProgramState& state) {
    std::string text;
    for (const std::string& line : S19Lines(state)) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string FullImageS19Text() {
    std::string text;
    for (unsigned address = 0; address < 0x10000; address += 16) {
        constexpr unsigned kCount = 3 + 16;
        text += "S1" + HexByteToStr2(kCount) + HexWordToStr4(static_cast<std::uint16_t>(address));
        unsigned sum = kCount + (address >> 8) + (address & 0xFF);
        for (unsigned i = 0; i < 16; ++i) {
            const std::uint8_t byte = PatternByte(static_cast<std::uint16_t>(address + i));
            text += HexByteToStr2(byte);
            sum += byte;
        }
        text += HexByteToStr2(static_cast<std::uint8_t>(~sum & 0xFF));
        text += '\n';
    }
    text += kS19EndLine;
    text += '\n';
    return text;
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tarvo::bench
