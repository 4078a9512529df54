#include <filesystem>
#include <system_error>

#include "image/s19_line.h"

namespace tarvo {

bool S19FileReader::open(const std::string& path) {
    close();
    // A folder opens for reading on Linux and only fails at the first read; refuse it here so
    // it is reported like any other file that cannot be opened.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    file_.open(path, std::ios::in | std::ios::binary);
    return file_.is_open();
}

void S19FileReader::close() {
    if (file_.is_open()) {
        file_.close();
    }
    file_.clear();
    lineNumber_ = 0;
}

std::optional<S19Line> S19FileReader::next() {
    if (!file_.is_open() || !std::getline(file_, text_)) {
        return std::nullopt;
    }
    ++lineNumber_;
    if (!text_.empty() && text_.back() == '\r') {
        text_.pop_back();
    }
    return ParseS19Line(text_);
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
