// SrecordFileRecords in a build without libsrecord (Windows: Debian has no libsrecord for it).
// Every file it would read is refused with the reason, as a file that cannot be read is.
#include "formats/srecord_records.h"

namespace tarvo {

class SrecordQuit {};

SrecordFileRecords::SrecordFileRecords(std::string path, ImageFormat format,
                                       std::optional<std::uint32_t> loadAddress)
    : path_(std::move(path)), format_(format), loadAddress_(loadAddress) {}

SrecordFileRecords::~SrecordFileRecords() = default;

bool SrecordFileRecords::start() {
    problem_ = path_ +
               ": this build of tarvo-cli reads S19 files only (it was built without "
               "libsrecord, which reads Intel HEX, binary and the other formats); convert the "
               "file to S19 first, for example with srec_cat FILE -intel -o FILE.s19";
    return false;
}

std::optional<ImageRecord> SrecordFileRecords::nextRecord() {
    return std::nullopt;
}

// Never reached: the file is refused at its start, before any record.
std::string SrecordFileRecords::formatErrorText() const {
    return problem_;
}

void SrecordFileRecords::stop() {
    pending_.clear();
    failed_ = false;
}

bool SrecordFileRecords::fill() {
    return false;
}

}  // namespace tarvo
