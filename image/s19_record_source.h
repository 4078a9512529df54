#pragma once
// Where Program and Verify from a file take their records, and where the buffer is loaded from
// before them: the file itself, read again at each start (the window), or the records that a
// check read from it before any port was opened (the command line), so that what runs is what
// was checked.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/s19_line.h"

namespace tarvo {

class ImageRecordSource {
public:
    virtual ~ImageRecordSource() = default;
    // Starts again at the first record; false when the records cannot be had (a file that
    // cannot be opened).
    virtual bool start() = 0;
    // The next data record, or a format error that ends the walk; nothing at the end.
    virtual std::optional<ImageRecord> nextRecord() = 0;
    // Lets go of the file, if there is one.
    virtual void stop() = 0;
    // What a walk says when it ends at a format error: "Format S19 File....Error" for an S19
    // file, and for another format the file, its format and why it cannot be read.
    virtual std::string formatErrorText() const = 0;
};

// Lets go of a started source's file when the walk over it leaves its scope, whichever way.
class StartedRecords {
public:
    explicit StartedRecords(ImageRecordSource& source) : source_(source) {}
    ~StartedRecords() { source_.stop(); }
    StartedRecords(const StartedRecords&) = delete;
    StartedRecords& operator=(const StartedRecords&) = delete;

private:
    ImageRecordSource& source_;
};

// The records of the S19 file at `path`, through the S19 reader, read afresh at each start.
class S19FileRecords : public ImageRecordSource {
public:
    explicit S19FileRecords(std::string path) : path_(std::move(path)) {}

    bool start() override { return reader_.open(path_); }
    std::optional<ImageRecord> nextRecord() override { return reader_.nextRecord(); }
    void stop() override { reader_.close(); }
    std::string formatErrorText() const override { return kFormatS19Error; }

private:
    std::string path_;
    S19FileReader reader_;
};

// Data records kept as they were read, in their order. They are held compactly (address,
// count and data bytes); past kBytesHeldInMemory they all move to an unnamed temporary file,
// so a check of a file of any size holds a bounded amount of memory. Format errors are never
// kept: a checked file has none.
class KeptRecords : public ImageRecordSource {
public:
    static constexpr std::size_t kBytesHeldInMemory = std::size_t{1024} * 1024;

    KeptRecords() = default;
    ~KeptRecords() override;
    KeptRecords(const KeptRecords&) = delete;
    KeptRecords& operator=(const KeptRecords&) = delete;

    // Keeps one data record; false (with the system's reason in `error`) when the temporary
    // file cannot be made or written.
    bool keep(const ImageRecord& record, std::string& error);
    std::size_t size() const { return records_; }
    bool spilled() const { return file_ != nullptr; }

    bool start() override;
    std::optional<ImageRecord> nextRecord() override;
    void stop() override {}
    // The records' own file's text: they are kept from an S19 file unless the check says
    // another format's.
    std::string formatErrorText() const override { return formatErrorText_; }
    void setFormatErrorText(std::string text) { formatErrorText_ = std::move(text); }

private:
    bool spill(std::string& error);

    std::vector<std::uint8_t> held_;
    std::FILE* file_ = nullptr;
    std::size_t records_ = 0;
    std::size_t readAt_ = 0;  // into held_, when nothing was spilled
    bool readFailed_ = false;
    std::string formatErrorText_ = kFormatS19Error;
};

}  // namespace tarvo
