#include "cli/temporary_image_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/image_file_name.h"
#include "image/hex_text.h"
#include "platform/file_calls.h"

namespace tarvo {

namespace {

// Far above a 64 KiB image in any text format; a stream that goes on is not an image.
constexpr std::size_t kMaxInputBytes = 4 * 1024 * 1024;
constexpr std::size_t kRecordBytes = 16;

bool InRanges(const CurrentDevice& device, unsigned address) {
    return (address >= device.FlashStart && address <= device.FlashEnd) ||
           (address >= device.VectorStart && address <= device.VectorEnd);
}

// One S1 record of `data` at `address`.
std::string S1Record(unsigned address, const std::string& data) {
    std::string line = "S1" + HexByteToStr2(static_cast<std::uint8_t>(data.size() + 3)) +
                       HexWordToStr4(static_cast<std::uint16_t>(address));
    unsigned sum = static_cast<unsigned>(data.size() + 3) + (address >> 8) + (address & 0xFF);
    for (char c : data) {
        const auto byte = static_cast<std::uint8_t>(c);
        line += HexByteToStr2(byte);
        sum += byte;
    }
    line += HexByteToStr2(static_cast<std::uint8_t>(~sum & 0xFF));
    return line + "\n";
}

}  // namespace

std::optional<TemporaryImageFile> TemporaryImageFile::Holding(
    const std::string& contents, const std::string& suffix,
    std::optional<std::uint32_t> loadAddress, std::string& error) {
    std::string path;
    const int fd = CreateTemporaryFile(suffix, path);
    if (fd < 0) {
        error = std::string("cannot keep it in a temporary file: ") + std::strerror(errno);
        return std::nullopt;
    }
    const bool written = WriteAll(fd, contents);
    const int why = errno;
    ::close(fd);
    TemporaryImageFile file(path, ImageFileNameText({path, loadAddress}));
    if (!written) {
        error = std::string("cannot keep it in a temporary file: ") + std::strerror(why);
        return std::nullopt;
    }
    return file;
}

std::optional<TemporaryImageFile> TemporaryImageFile::FromStandardInput(const std::string& name,
                                                                        int stopFd,
                                                                        ReadOutcome& outcome,
                                                                        std::string& error) {
    std::string text;
    outcome = ReadStream(STDIN_FILENO, kMaxInputBytes, stopFd, text, error);
    if (outcome != ReadOutcome::Read) {
        return std::nullopt;
    }
    const ImageFileName given = ParseImageFileName(name);
    // A raw binary copy needs the name that says so; any other is told by its content.
    auto file = Holding(text, given.loadAddress ? ".bin" : "", given.loadAddress, error);
    if (!file) {
        outcome = ReadOutcome::Failed;
    }
    return file;
}

std::optional<TemporaryImageFile> TemporaryImageFile::BinaryWithoutPadding(
    const std::string& readerName, const CurrentDevice& device, std::string& error) {
    const ImageFileName given = ParseImageFileName(readerName);
    if (!given.loadAddress || !IsBinaryName(given.path)) {
        return std::nullopt;
    }
    std::string bytes;
    // A file that cannot be read is left to the reader, whose messages say why.
    if (ReadRegularFile(given.path, kMaxInputBytes, bytes, error) != ReadOutcome::Read) {
        error.clear();
        return std::nullopt;
    }
    // Above $FFFF the reader's own rule applies: those bytes stay as they are, in binary.
    if (*given.loadAddress + bytes.size() > 0x10000) {
        return std::nullopt;
    }
    std::string records;
    std::string run;
    unsigned runStart = 0;
    const auto endRun = [&] {
        for (std::size_t at = 0; at < run.size(); at += kRecordBytes) {
            records += S1Record(runStart + static_cast<unsigned>(at), run.substr(at, kRecordBytes));
        }
        run.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned address = *given.loadAddress + static_cast<unsigned>(i);
        const bool padding =
            static_cast<std::uint8_t>(bytes[i]) == 0xFF && !InRanges(device, address);
        if (padding) {
            endRun();
            continue;
        }
        if (run.empty()) {
            runStart = address;
        }
        run += bytes[i];
    }
    endRun();
    records += "S9030000FC\n";
    return Holding(records, ".s19", std::nullopt, error);
}

TemporaryImageFile::TemporaryImageFile(std::string path, std::string readerName)
    : path_(std::move(path)), readerName_(std::move(readerName)) {}

TemporaryImageFile::TemporaryImageFile(TemporaryImageFile&& other) noexcept
    : path_(std::move(other.path_)), readerName_(std::move(other.readerName_)) {
    other.path_.clear();
}

TemporaryImageFile::~TemporaryImageFile() {
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

}  // namespace tarvo
