#include "formats/srecord_records.h"

#include <unistd.h>

#include <srecord/input/file/binary.h>
#include <srecord/input/file/intel.h>
#include <srecord/input/file/mos_tech.h>
#include <srecord/input/file/tektronix.h>
#include <srecord/input/file/tektronix_extended.h>
#include <srecord/input/file/ti_txt.h>
#include <srecord/quit/exception.h>
#include <srecord/record.h>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "image/s19_reader.h"

namespace tarvo {

// Keeps the library's last message as the reason and throws instead of exiting. Its warnings
// (a missing end-of-file record, an ignored record and the like) are kept in order.
class SrecordQuit : public srecord::quit_exception {
public:
    std::string message;
    std::vector<std::string> warnings;

protected:
    void message_v(const char* format, va_list arguments) override {
        // A reader's warning comes here too, as "FILE: LINE: warning: TEXT".
        std::string text = Formatted(format, arguments);
        if (const std::size_t at = text.find(kWarningMark); at != std::string::npos) {
            warnings.push_back(text.erase(at + 2, kWarningMark.size() - 2));
        } else {
            message = std::move(text);
        }
    }
    void warning_v(const char* format, va_list arguments) override {
        warnings.push_back(Formatted(format, arguments));
    }

private:
    static constexpr std::string_view kWarningMark = ": warning: ";

    static std::string Formatted(const char* format, va_list arguments) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        return text;
    }
};

namespace {

constexpr std::uint32_t kAddressSpace = 0x10000;

// The library's word for an Intel HEX file that ends without its end-of-file record: cut at a
// line boundary, by a copy or a transfer that stopped, it reads as a whole file otherwise.
constexpr const char* kNoEndOfFileRecord = "no end-of-file record";
constexpr std::uint8_t kDataRecordType = 1;
constexpr std::uint8_t kAddressAndChecksumBytes = 3;

boost::shared_ptr<srecord::input> CreateReader(const std::string& path, ImageFormat format) {
    switch (format) {
        case ImageFormat::IntelHex:
            return srecord::input_file_intel::create(path);
        case ImageFormat::Binary:
            return srecord::input_file_binary::create(path);
        case ImageFormat::Tektronix:
            return srecord::input_file_tektronix::create(path);
        case ImageFormat::TektronixExtended:
            return srecord::input_file_tektronix_extended::create(path);
        case ImageFormat::MosTechnology:
            return srecord::input_file_mos_tech::create(path);
        case ImageFormat::TiTxt:
            return srecord::input_file_ti_txt::create(path);
        case ImageFormat::S19:
            break;
    }
    return {};
}

// Why the library could not open the file, found before it tries: it would report that
// through the process-wide handler, which exits.
std::optional<std::string> WhyNotOpenable(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return path + ": " + std::strerror(ENOENT);
    }
    if (!std::filesystem::is_regular_file(status)) {
        return path + ": not a regular file";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return path + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

}  // namespace

SrecordFileRecords::SrecordFileRecords(std::string path, ImageFormat format,
                                       std::optional<std::uint32_t> loadAddress)
    : path_(std::move(path)), format_(format), loadAddress_(loadAddress) {}

SrecordFileRecords::~SrecordFileRecords() = default;

bool SrecordFileRecords::start() {
    stop();
    problem_.clear();
    warnings_.clear();
    bytesAbove_ = 0;
    if (auto why = WhyNotOpenable(path_)) {
        problem_ = *why;
        return false;
    }
    if (format_ == ImageFormat::Binary && !loadAddress_) {
        problem_ = path_ + ": a binary file needs its load address, as in " + path_ + "@0xEC00";
        return false;
    }
    quit_ = std::make_unique<SrecordQuit>();
    try {
        input_ = CreateReader(path_, format_);
        if (!input_) {
            problem_ = path_ + ": not a format read through libsrecord";
            return false;
        }
        input_->set_quit(*quit_);
    } catch (const srecord::quit_exception::vomit&) {
        problem_ = quit_->message;
        return false;
    }
    return true;
}

bool SrecordFileRecords::fill() {
    srecord::record record;
    try {
        while (input_->read(record)) {
            if (record.get_type() != srecord::record::type_data || record.get_length() == 0) {
                continue;
            }
            std::uint32_t address = record.get_address();
            if (format_ == ImageFormat::Binary) {
                address += *loadAddress_;
            }
            const std::size_t length = record.get_length();
            for (std::size_t done = 0; done < length;) {
                const std::uint32_t at = address + static_cast<std::uint32_t>(done);
                if (at >= kAddressSpace) {
                    bytesAbove_ += length - done;
                    break;
                }
                const std::size_t take =
                    std::min({kRecordBytes, length - done, std::size_t{kAddressSpace - at}});
                ImageRecord line;
                line.kind = RecordKind::Data;
                line.type = kDataRecordType;
                line.address = static_cast<std::uint16_t>(at);
                line.count = static_cast<std::uint8_t>(take + kAddressAndChecksumBytes);
                line.data.assign(record.get_data() + done, record.get_data() + done + take);
                pending_.push_back(std::move(line));
                done += take;
            }
            takeWarnings();
            return true;
        }
    } catch (const srecord::quit_exception::vomit&) {
        return failWith(quit_->message.empty() ? path_ + ": cannot be read" : quit_->message);
    }
    takeWarnings();
    const auto cut = std::find_if(warnings_.begin(), warnings_.end(), [](const std::string& w) {
        return w.find(kNoEndOfFileRecord) != std::string::npos;
    });
    if (cut != warnings_.end()) {
        // A truncated S19 file fails on its cut line; this one is as incomplete.
        const std::string warning = *cut;
        warnings_.erase(cut);
        return failWith(warning + ": the file ends before its last record and may be cut short; " +
                        "give the whole file");
    }
    return false;
}

bool SrecordFileRecords::failWith(const std::string& problem) {
    problem_ = problem;
    failed_ = true;
    ImageRecord failed;
    failed.kind = RecordKind::FormatError;
    pending_.push_back(std::move(failed));
    return true;
}

void SrecordFileRecords::takeWarnings() {
    for (std::string& warning : quit_->warnings) {
        warnings_.push_back(std::move(warning));
    }
    quit_->warnings.clear();
}

std::optional<ImageRecord> SrecordFileRecords::nextRecord() {
    if (!input_) {
        return std::nullopt;
    }
    while (pending_.empty()) {
        if (failed_ || !fill()) {
            return std::nullopt;
        }
    }
    ImageRecord line = std::move(pending_.front());
    pending_.pop_front();
    return line;
}

std::string SrecordFileRecords::formatErrorText() const {
    // The library's reasons begin with the file's path; the text names the file as the window's
    // file-name box does, without its folders.
    const std::string pathPrefix = path_ + ": ";
    return NotReadableFileText(
        FileNameWithoutFolders(path_), format_,
        problem_.starts_with(pathPrefix) ? problem_.substr(pathPrefix.size()) : problem_);
}

void SrecordFileRecords::stop() {
    input_.reset();
    pending_.clear();
    failed_ = false;
}

}  // namespace tarvo
