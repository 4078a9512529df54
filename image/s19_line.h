#pragma once
// Reading S19 files line by line. One set of rules serves loading a file into the buffer and
// the file walks of Program and Verify, so all three skip and reject the same lines.
//
// Fields by position: 1 "S", 2 the type digit, 3-4 the count (bytes after the count field:
// address, data, checksum), 5-8 the address, then count - 3 data bytes as two digits each.
// Digits go through the absorbing hex conversions. The checksum's value is never checked, but
// its two digits must be there: a line shorter than 4 + 2 x count characters is cut short.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

inline constexpr const char* kFormatS19Error = "Format S19 File....Error";

enum class S19LineKind {
    Blank,        // empty: skipped without a message
    FormatError,  // does not begin with "S"
    Skipped,      // not type 1, or a count of 3 or less (no data bytes)
    ShortLine,    // fewer digits than the count announces (data and checksum)
    Data,         // an S1 record with at least one data byte
};

struct S19Line {
    S19LineKind kind = S19LineKind::Blank;
    std::uint8_t type = 0;
    std::uint8_t count = 0;
    std::uint16_t address = 0;
    std::vector<std::uint8_t> data;  // count - 3 bytes, only for Data
};

// Both reasons to stop reading a file with "Format S19 File....Error".
inline bool IsS19FormatError(const S19Line& line) {
    return line.kind == S19LineKind::FormatError || line.kind == S19LineKind::ShortLine;
}

// Classifies one line, given without its line end.
S19Line ParseS19Line(std::string_view text);

// Yields the lines of a file without their line ends. A line ends at "\n", at "\r\n" or at a
// bare "\r", so files written with any of the three read alike. Lines of any length and NUL
// bytes are read as they are. A read that fails part-way yields one FormatError line, so that
// every walk stops there with its message instead of taking the failure for the file's end.
class S19FileReader {
public:
    // False if the file cannot be opened for reading, is not a plain file (a folder, a pipe, a
    // device), or cannot be read at all.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_.is_open(); }

    // The next line classified; nothing at the end of the file.
    std::optional<S19Line> next();
    // The next line that is Data or a format error, skipping blank and skipped lines.
    std::optional<S19Line> nextRecord();

    // 1-based number of the line the last call returned.
    std::size_t lineNumber() const { return lineNumber_; }

private:
    std::ifstream file_;
    std::string text_;
    std::deque<std::string> lines_;  // what the last read held between bare "\r" line ends
    std::size_t lineNumber_ = 0;
    bool readFailed_ = false;
};

}  // namespace tarvo
