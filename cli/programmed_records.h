#pragma once
// The records a program from a file sent to the chip: each record of the file cut to the
// device's flash and vector ranges, as the program's walk cuts it. The verify that follows a
// program compares these, so that bytes `--outside skip` left out are not blamed on the chip.

#include <optional>

#include "image/device_table.h"
#include "image/s19_record_source.h"

namespace tarvo {

class ProgrammedRecords : public ImageRecordSource {
public:
    ProgrammedRecords(ImageRecordSource& file, const CurrentDevice& device)
        : file_(file), device_(device) {}

    bool start() override { return file_.start(); }
    // The next run of contiguous programmed bytes, one record's part at a time; a format error
    // comes through as it is.
    std::optional<ImageRecord> nextRecord() override;
    void stop() override { file_.stop(); }
    std::string formatErrorText() const override { return file_.formatErrorText(); }

private:
    ImageRecordSource& file_;
    CurrentDevice device_;
    std::vector<ImageRecord> pending_;  // the parts of the current record not yet given, last first
};

}  // namespace tarvo
