#include "simlink/s19_flash_image.h"
#include "platform/file_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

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

// The whole file, when it is a regular one of at most the cap; opened without blocking, so a
// named pipe put in its place is never waited on.
std::optional<std::string> wholeRegularFile(const std::string& path, std::string& error) {
    const int fd = OpenToReadWithoutWaiting(path);
    if (fd < 0) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::string text;
    bool ok = ::fstat(fd, &status) == 0;
    if (ok && !S_ISREG(status.st_mode)) {
        error = path + (S_ISDIR(status.st_mode) ? ": a folder" : ": a device or a pipe") +
                ", not a regular file";
        ok = false;
    } else if (ok && static_cast<std::size_t>(status.st_size) > kFlashImageFileCap) {
        error = path + ": larger than " + std::to_string(kFlashImageFileCap) + " bytes";
        ok = false;
    }
    char buffer[4096];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            break;
        }
        if (got < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            ok = false;
        } else if (text.size() + static_cast<std::size_t>(got) > kFlashImageFileCap) {
            error = path + ": larger than " + std::to_string(kFlashImageFileCap) + " bytes";
            ok = false;
        } else {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<FlashImage> ReadS19FlashImage(const std::string& path, std::string& error) {
    const auto text = wholeRegularFile(path, error);
    if (!text) {
        return std::nullopt;
    }
    std::istringstream file(*text);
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
