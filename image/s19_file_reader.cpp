#include <filesystem>
#include <system_error>

#include "image/s19_line.h"

namespace tarvo {

bool S19FileReader::open(const std::string& path) {
    close();
    // Only a plain file (or a link to one) is read. A folder opens for reading on Linux and only
    // fails at the first read, and opening a named pipe waits for a writer that may never come,
    // which would hang the window; both are reported like any file that cannot be opened.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return false;
    }
    file_.open(path, std::ios::in | std::ios::binary);
    if (!file_.is_open()) {
        return false;
    }
    // A file that opens but refuses its first read (a permission checked at reading, a failing
    // disk) is as unreadable as one that does not open, not an empty file.
    file_.peek();
    if (file_.bad()) {
        close();
        return false;
    }
    file_.clear();  // an empty file has met its end
    return true;
}

void S19FileReader::close() {
    if (file_.is_open()) {
        file_.close();
    }
    file_.clear();
    buffer_.clear();
    bufferAt_ = bufferEnd_ = 0;
    afterCarriageReturn_ = false;
    lineNumber_ = 0;
    readFailed_ = false;
}

namespace {

constexpr std::size_t kReadSize = std::size_t{64} * 1024;

}  // namespace

std::optional<char> S19FileReader::nextCharacter() {
    if (bufferAt_ == bufferEnd_) {
        if (!file_.is_open() || readFailed_ || file_.eof()) {
            return std::nullopt;
        }
        buffer_.resize(kReadSize);
        file_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        bufferAt_ = 0;
        bufferEnd_ = static_cast<std::size_t>(file_.gcount());
        if (file_.bad()) {
            readFailed_ = true;
            return std::nullopt;
        }
        if (bufferEnd_ == 0) {
            return std::nullopt;
        }
    }
    return buffer_[bufferAt_++];
}

bool S19FileReader::readLine() {
    text_.clear();
    bool any = false;
    while (const auto c = nextCharacter()) {
        const bool skippedLineFeed = afterCarriageReturn_ && *c == '\n';
        afterCarriageReturn_ = *c == '\r';
        if (skippedLineFeed) {
            continue;
        }
        if (*c == '\n' || *c == '\r') {
            return true;
        }
        any = true;
        if (text_.size() < kLineCharactersKept) {
            text_ += *c;
        }
    }
    return any;
}

std::optional<ImageRecord> S19FileReader::next() {
    if (!file_.is_open() || readFailed_) {
        return std::nullopt;
    }
    const bool gotLine = readLine();
    if (readFailed_) {
        // What a failing read left of a line is no line: the walk stops here.
        ++lineNumber_;
        ImageRecord failed;
        failed.kind = RecordKind::FormatError;
        return failed;
    }
    if (!gotLine) {
        return std::nullopt;
    }
    ++lineNumber_;
    return ParseS19Line(text_);
}

std::optional<ImageRecord> S19FileReader::nextRecord() {
    while (auto line = next()) {
        if (line->kind == RecordKind::Data || IsFormatError(*line)) {
            return line;
        }
    }
    return std::nullopt;
}

}  // namespace tarvo
