#include "e2e_files.h"

#include <cstdio>
#include <stdexcept>

#include "simlink/s19_flash_image.h"

namespace tarvo::test {

std::string S1Record(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    const auto count = static_cast<unsigned>(data.size() + 3);
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    char field[16];
    std::snprintf(field, sizeof field, "S1%02X%04X", count, address);
    std::string line = field;
    for (std::uint8_t byte : data) {
        std::snprintf(field, sizeof field, "%02X", byte);
        line += field;
        sum += byte;
    }
    std::snprintf(field, sizeof field, "%02X", ~sum & 0xFF);
    return line + field + "\n";
}

std::map<std::uint16_t, std::uint8_t> S19Bytes(const std::string& path) {
    std::string error;
    auto image = ReadS19FlashImage(path, error);
    if (!image) {
        throw std::runtime_error(error);
    }
    return *image;
}

}  // namespace tarvo::test
