#pragma once
// Reading S19 files line by line. One set of rules serves loading a file into the buffer and
// the file walks of Program and Verify, so all three skip and reject the same lines.
//
// Fields by position: 1 "S", 2 the type digit, 3-4 the count (bytes after the count field:
// address, data, checksum), 5-8 the address, then count - 3 data bytes as two digits each.
// A record that holds data (type 1 with a count above 3) is read whole or not at all: every
// digit from the count to the checksum must be there (a line shorter than 4 + 2 x count
// characters is cut short) and be a hex digit, and the checksum must match, so a damaged line
// is never programmed as the bytes the damage made of it. What follows the checksum is not
// read. Other lines are skipped unread: their fields go through the absorbing conversions.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

inline constexpr const char* kFormatS19Error = "Format S19 File....Error";

enum class RecordKind {
    Blank,        // empty: skipped without a message
    FormatError,  // does not begin with "S"
    Skipped,      // not type 1, or a count of 3 or less (no data bytes)
    ShortLine,    // fewer digits than the count announces (data and checksum)
    BadDigit,     // a data record with a character that is not a hex digit among its digits
    BadChecksum,  // a data record whose checksum does not match its bytes
    Data,         // an S1 record with at least one data byte
};

// One record of an image file of any format, as the walks over a file take it: the S19 reader
// classifies each line into one, and the other formats' readers hand on their data as S1-like
// records and a failure as a FormatError.
struct ImageRecord {
    RecordKind kind = RecordKind::Blank;
    std::uint8_t type = 0;
    std::uint8_t count = 0;
    std::uint16_t address = 0;
    std::vector<std::uint8_t> data;  // count - 3 bytes, only for Data
};

// Every reason to stop reading a file at a record: the file cannot be read as its format says.
inline bool IsFormatError(const ImageRecord& line) {
    return line.kind == RecordKind::FormatError || line.kind == RecordKind::ShortLine ||
           line.kind == RecordKind::BadDigit || line.kind == RecordKind::BadChecksum;
}

// Why a line is a format error, for a message that names the line: "it does not begin with
// \"S\"" and the like. Empty for a line that is none.
const char* S19FormatProblem(RecordKind kind);

// Classifies one line, given without its line end.
ImageRecord ParseS19Line(std::string_view text);

// Yields the lines of a file without their line ends. A line ends at "\n", at "\r\n" or at a
// bare "\r", so files written with any of the three read alike. NUL bytes are read as they
// are. Lines of any length are read, but only their first kLineCharactersKept characters are
// kept: no record reaches past them (4 + 2 x 255 digits), so a file of one huge line costs no
// more memory than a short one. A read that fails part-way yields one FormatError line, so that
// every walk stops there with its message instead of taking the failure for the file's end.
class S19FileReader {
public:
    static constexpr std::size_t kLineCharactersKept = 1024;

    // False if the file cannot be opened for reading, is not a plain file (a folder, a pipe, a
    // device), or cannot be read at all.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_.is_open(); }

    // The next line classified; nothing at the end of the file.
    std::optional<ImageRecord> next();
    // The next line that is Data or a format error, skipping blank and skipped lines.
    std::optional<ImageRecord> nextRecord();

    // 1-based number of the line the last call returned.
    std::size_t lineNumber() const { return lineNumber_; }

private:
    // The next character, or nothing at the end of the file or when a read failed.
    std::optional<char> nextCharacter();
    // The next line's first characters into text_; false at the end of the file.
    bool readLine();

    std::ifstream file_;
    std::vector<char> buffer_;
    std::size_t bufferAt_ = 0;
    std::size_t bufferEnd_ = 0;
    std::string text_;
    bool afterCarriageReturn_ = false;  // a "\n" right after a "\r" ends no line of its own
    std::size_t lineNumber_ = 0;
    bool readFailed_ = false;
};

}  // namespace tarvo
