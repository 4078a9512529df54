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
    lines_.clear();
    lineNumber_ = 0;
    readFailed_ = false;
}

namespace {

// "a\rb\rc" holds three lines; the "\r" of a "\r\n" line end is not a line of its own.
void SplitAtCarriageReturns(const std::string& text, std::deque<std::string>& lines) {
    std::size_t start = 0;
    for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
        lines.push_back(text.substr(start, cr - start));
        start = cr + 1;
    }
    if (start < text.size() || lines.empty()) {
        lines.push_back(text.substr(start));
    }
}

}  // namespace

std::optional<S19Line> S19FileReader::next() {
    if (lines_.empty()) {
        if (!file_.is_open() || readFailed_) {
            return std::nullopt;
        }
        if (!std::getline(file_, text_)) {
            if (!file_.bad()) {
                return std::nullopt;
            }
            readFailed_ = true;
            ++lineNumber_;
            S19Line failed;
            failed.kind = S19LineKind::FormatError;
            return failed;
        }
        SplitAtCarriageReturns(text_, lines_);
    }
    ++lineNumber_;
    const std::string line = std::move(lines_.front());
    lines_.pop_front();
    return ParseS19Line(line);
}

std::optional<S19Line> S19FileReader::nextRecord() {
    while (auto line = next()) {
        if (line->kind == S19LineKind::Data || IsS19FormatError(*line)) {
            return line;
        }
    }
    return std::nullopt;
}

}  // namespace tarvo
