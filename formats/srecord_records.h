#pragma once
// The data of a file in a format other than S19, read through libsrecord and handed on as
// S1-like records, so that loading, Program and Verify walk it as they walk an S19 file.
//
// By default the library prints a malformed line and exits the whole process; every reader
// here is given a quit handler that throws instead, and what it throws ends the walk with a
// format error whose reason is kept.

#ifndef TARVO_WITHOUT_SRECORD
#include <boost/shared_ptr.hpp>
#endif
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/image_file_name.h"
#include "image/s19_line.h"
#include "image/s19_record_source.h"

namespace srecord {
class input;
}

namespace tarvo {

class SrecordQuit;

class SrecordFileRecords : public ImageRecordSource {
public:
    // Records of at most this many data bytes, as many as an S1 record the program routine
    // takes whole.
    static constexpr std::size_t kRecordBytes = 32;

    // `loadAddress` is where a binary file's first byte goes (without one a binary file does
    // not start); the other formats carry their own addresses.
    SrecordFileRecords(std::string path, ImageFormat format,
                       std::optional<std::uint32_t> loadAddress = std::nullopt);
    ~SrecordFileRecords() override;
    SrecordFileRecords(const SrecordFileRecords&) = delete;
    SrecordFileRecords& operator=(const SrecordFileRecords&) = delete;

    // False when the file is not a readable plain file; problem() says why.
    bool start() override;
    // Data records in the file's order; a FormatError record (and problem()) when the library
    // rejects a line or a checksum.
    std::optional<ImageRecord> nextRecord() override;
    void stop() override;
    // "NAME is not a readable FORMAT file: " and problem() without its leading path, NAME being
    // the file's name without its folders.
    std::string formatErrorText() const override;

    // The library's reason for the last failure, naming the file and line where it does.
    const std::string& problem() const { return problem_; }
    // Data bytes at addresses above $FFFF, which no chip of the family has: left out.
    std::size_t bytesAboveAddressSpace() const { return bytesAbove_; }
    // The library's warnings so far, each naming the file and line where it does: things it
    // read past (an ignored record, a missing start address) that the operator should know
    // of. An Intel HEX file without its end-of-file record is no warning but a FormatError.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    bool fill();
    // Ends the walk with a FormatError record and `problem` as the reason; true as fill() is.
    bool failWith(const std::string& problem);
    void takeWarnings();

    std::string path_;
    ImageFormat format_;
    std::optional<std::uint32_t> loadAddress_;
    std::unique_ptr<SrecordQuit> quit_;
#ifndef TARVO_WITHOUT_SRECORD
    boost::shared_ptr<srecord::input> input_;
#endif
    std::deque<ImageRecord> pending_;
    std::string problem_;
    std::vector<std::string> warnings_;
    std::size_t bytesAbove_ = 0;
    bool failed_ = false;
};

}  // namespace tarvo
