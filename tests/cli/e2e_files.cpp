#include "e2e_files.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "simlink/s19_flash_image.h"

namespace tarvo::test {

TempFolder::TempFolder() {
    static std::atomic<int> serial{0};
    root_ = std::filesystem::temp_directory_path() /
            ("tarvo-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& text) const {
    const std::string file = path(name);
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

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
    auto image = readS19FlashImage(path, error);
    if (!image) {
        throw std::runtime_error(error);
    }
    return *image;
}

}  // namespace tarvo::test
