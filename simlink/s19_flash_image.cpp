#include "simlink/s19_flash_image.h"

#include <fstream>
#include <vector>

#include "simlink/image_file_check.h"

namespace tarvo {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The bytes after the "Sn" of a record, or nullopt when they are not hex pairs.
std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

}  // namespace

std::optional<FlashImage> readS19FlashImage(const std::string& path, std::string& error) {
    if (const auto why = WhyNotAnImageFile(path)) {
        error = path + ": " + *why;
        return std::nullopt;
    }
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    FlashImage image;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.size() < 4 || line[0] != 'S') {
            error = where + "not an S-record";
            return std::nullopt;
        }
        if (line[1] != '1') {
            continue;
        }
        const auto bytes = hexBytes(line.substr(2));
        // count, address (2), checksum at least; the count covers all but itself.
        if (!bytes || bytes->size() < 4 || (*bytes)[0] + 1u != bytes->size()) {
            error = where + "malformed S1 record";
            return std::nullopt;
        }
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < bytes->size(); ++i) {
            sum += (*bytes)[i];
        }
        if (static_cast<std::uint8_t>(~sum) != bytes->back()) {
            error = where + "checksum does not match";
            return std::nullopt;
        }
        const unsigned address = (*bytes)[1] << 8 | (*bytes)[2];
        for (std::size_t i = 3; i + 1 < bytes->size(); ++i) {
            image[static_cast<std::uint16_t>(address + (i - 3))] = (*bytes)[i];
        }
    }
    return image;
}

}  // namespace tarvo
