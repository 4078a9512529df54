#include "cli/sim_image_file.h"

#include <filesystem>
#include <system_error>

#include "formats/image_file_name.h"
#include "formats/srecord_records.h"
#include "image/s19_line.h"

namespace tarvo {

std::optional<FlashImage> ReadSimImageFile(const std::string& name, std::string& error) {
    const ImageFileName file = ParseImageFileName(name);
    if (!file.addressProblem.empty()) {
        error = file.addressProblem;
        return std::nullopt;
    }
    const ImageFormat format = FormatOfFile(file.path);
    if (format == ImageFormat::S19) {
        return ReadS19FlashImage(file.path, error);
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file.path, sizeError);
    if (!sizeError && size > kFlashImageFileCap) {
        error = file.path + ": larger than " + std::to_string(kFlashImageFileCap) + " bytes";
        return std::nullopt;
    }
    SrecordFileRecords records(file.path, format, file.loadAddress);
    if (!records.start()) {
        error = records.problem();
        return std::nullopt;
    }
    FlashImage image;
    while (auto line = records.nextRecord()) {
        if (IsFormatError(*line)) {
            error = records.problem();
            return std::nullopt;
        }
        std::uint16_t address = line->address;
        for (std::uint8_t byte : line->data) {
            image[address++] = byte;
        }
    }
    return image;
}

}  // namespace tarvo
