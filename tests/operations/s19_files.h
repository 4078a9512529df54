#pragma once
// S19 text for the tests, and a folder of files that goes away with the test.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/hex_text.h"

namespace tarvo::testing {

// One S1 record with its real checksum.
inline std::string S1Line(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    const auto count = static_cast<std::uint8_t>(data.size() + 3);
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    std::string line = "S1" + HexByteToStr2(count) + HexWordToStr4(address);
    for (std::uint8_t value : data) {
        line += HexByteToStr2(value);
        sum += value;
    }
    return line + HexByteToStr2(static_cast<std::uint8_t>(~sum));
}

// `count` bytes of a pattern that differs from address to address and from $FF.
inline std::vector<std::uint8_t> Pattern(std::uint16_t address, std::size_t count) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < count; ++i) {
        data.push_back(static_cast<std::uint8_t>((address + i) * 7 + 3) & 0x7F);
    }
    return data;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-ops-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string write(const std::string& name, const std::vector<std::string>& lines) const {
        const std::string file = (path_ / name).string();
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        return file;
    }
    std::string pathOf(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace tarvo::testing
