#include "image/s19_record_source.h"

#include <cerrno>
#include <cstring>

namespace tarvo {
namespace {

constexpr std::uint8_t kS1RecordType = 1;
constexpr std::uint8_t kS1AddressAndChecksumBytes = 3;
constexpr std::size_t kHeaderBytes = 3;  // address high, address low, data count

}  // namespace

KeptRecords::~KeptRecords() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool KeptRecords::keep(const ImageRecord& record, std::string& error) {
    const std::uint8_t header[kHeaderBytes] = {static_cast<std::uint8_t>(record.address >> 8),
                                               static_cast<std::uint8_t>(record.address & 0xFF),
                                               static_cast<std::uint8_t>(record.data.size())};
    if (file_ == nullptr && held_.size() + kHeaderBytes + record.data.size() > kBytesHeldInMemory &&
        !spill(error)) {
        return false;
    }
    if (file_ != nullptr) {
        if (std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes ||
            std::fwrite(record.data.data(), 1, record.data.size(), file_) != record.data.size()) {
            error = std::strerror(errno);
            return false;
        }
    } else {
        held_.insert(held_.end(), header, header + kHeaderBytes);
        held_.insert(held_.end(), record.data.begin(), record.data.end());
    }
    ++records_;
    return true;
}

bool KeptRecords::spill(std::string& error) {
    file_ = std::tmpfile();
    if (file_ == nullptr || std::fwrite(held_.data(), 1, held_.size(), file_) != held_.size()) {
        error = std::strerror(errno);
        return false;
    }
    held_.clear();
    held_.shrink_to_fit();
    return true;
}

bool KeptRecords::start() {
    readAt_ = 0;
    readFailed_ = false;
    if (file_ != nullptr) {
        return std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0;
    }
    return true;
}

std::optional<ImageRecord> KeptRecords::nextRecord() {
    std::uint8_t header[kHeaderBytes];
    ImageRecord record;
    record.kind = RecordKind::Data;
    record.type = kS1RecordType;
    if (file_ != nullptr) {
        if (readFailed_ || std::fread(header, 1, kHeaderBytes, file_) != kHeaderBytes) {
            return std::nullopt;
        }
        record.data.resize(header[2]);
        if (std::fread(record.data.data(), 1, record.data.size(), file_) != record.data.size()) {
            // The copy cannot be read back whole: the walk stops as at a line it cannot read.
            readFailed_ = true;
            ImageRecord failed;
            failed.kind = RecordKind::FormatError;
            return failed;
        }
    } else {
        if (readAt_ + kHeaderBytes > held_.size()) {
            return std::nullopt;
        }
        std::memcpy(header, held_.data() + readAt_, kHeaderBytes);
        readAt_ += kHeaderBytes;
        const auto data = held_.begin() + static_cast<std::ptrdiff_t>(readAt_);
        record.data.assign(data, data + header[2]);
        readAt_ += header[2];
    }
    record.address = static_cast<std::uint16_t>(header[0] << 8 | header[1]);
    record.count = static_cast<std::uint8_t>(header[2] + kS1AddressAndChecksumBytes);
    return record;
}

}  // namespace tarvo
