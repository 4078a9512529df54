#include "formats/image_file_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "image/hex_text.h"

namespace tarvo {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// An address as written after the "@": "0x" or "$" and hex digits, or decimal digits, of any
// size (a value past 64 bits is kept as the largest); nothing when the text is no number.
std::optional<std::uint64_t> ParseAddress(const std::string& text) {
    int base = 10;
    std::string digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits = digits.substr(2);
    } else if (digits.starts_with("$")) {
        base = 16;
        digits = digits.substr(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    constexpr std::uint64_t kLargest = ~std::uint64_t{0};
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : (base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                                     ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                     : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        const auto d = static_cast<std::uint64_t>(digit);
        value = value > (kLargest - d) / static_cast<std::uint64_t>(base)
                    ? kLargest
                    : value * static_cast<std::uint64_t>(base) + d;
    }
    return value;
}

// The first character that is not a blank or a line end, within the file's first 4 KiB.
std::optional<char> FirstMark(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::array<char, 4096> head{};
    file.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    for (std::size_t i = 0; i < got; ++i) {
        if (!std::isspace(static_cast<unsigned char>(head[i]))) {
            return head[i];
        }
    }
    return std::nullopt;
}

}  // namespace

ImageFileName ParseImageFileName(const std::string& text) {
    const auto at = text.rfind('@');
    std::error_code error;
    if (at == std::string::npos || at == 0 || std::filesystem::exists(text, error)) {
        return {text, std::nullopt};
    }
    const std::string addressText = text.substr(at + 1);
    const auto address = ParseAddress(addressText);
    if (!address) {
        return {text, std::nullopt};
    }
    if (*address > kLargestLoadAddress) {
        const std::string path = text.substr(0, at);
        return {text, std::nullopt,
                text + ": the load address " + addressText + " lies outside $0000..$FFFF, the " +
                    "chip's 16-bit address space; give one there, as in " + path + "@0xEC00"};
    }
    return {text.substr(0, at), static_cast<std::uint32_t>(*address)};
}

std::string ImageFileNameText(const ImageFileName& name) {
    if (!name.loadAddress) {
        return name.path;
    }
    return name.path + "@0x" + HexWordToStr4(static_cast<std::uint16_t>(*name.loadAddress));
}

bool IsBinaryName(const std::string& path) {
    return LowerExtension(path) == ".bin";
}

bool IsIntelHexName(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".hex" || extension == ".ihx";
}

ImageFormat FormatOfFile(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".s19" || extension == ".s1" || extension == ".mot" || extension == ".srec") {
        return ImageFormat::S19;
    }
    if (IsIntelHexName(path)) {
        return ImageFormat::IntelHex;
    }
    if (IsBinaryName(path)) {
        return ImageFormat::Binary;
    }
    switch (FirstMark(path).value_or('S')) {
        case ':':
            return ImageFormat::IntelHex;
        case '/':
            return ImageFormat::Tektronix;
        case '%':
            return ImageFormat::TektronixExtended;
        case ';':
            return ImageFormat::MosTechnology;
        case '@':
            return ImageFormat::TiTxt;
        default:
            return ImageFormat::S19;
    }
}

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::S19:
            return "S19";
        case ImageFormat::IntelHex:
            return "Intel HEX";
        case ImageFormat::Binary:
            return "binary";
        case ImageFormat::Tektronix:
            return "Tektronix";
        case ImageFormat::TektronixExtended:
            return "Tektronix extended";
        case ImageFormat::MosTechnology:
            return "MOS Technology";
        case ImageFormat::TiTxt:
            return "TI-TXT";
    }
    return "S19";
}

std::string NotReadableFileText(const std::string& name, ImageFormat format,
                                const std::string& reason) {
    return name + " is not a readable " + ImageFormatName(format) + " file: " + reason;
}

}  // namespace tarvo
