#include "cli/image_output_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "formats/image_file_name.h"

namespace tarvo {

namespace {

struct NamedFormat {
    std::string_view extension;
    ImageOutputFormat format;
};

constexpr std::array<NamedFormat, 7> kExtensions{{
    {".bin", ImageOutputFormat::Binary},
    {".hex", ImageOutputFormat::IntelHex},
    {".ihx", ImageOutputFormat::IntelHex},
    {".s19", ImageOutputFormat::S19},
    {".s", ImageOutputFormat::S19},
    {".srec", ImageOutputFormat::S19},
    {".mot", ImageOutputFormat::S19},
}};

}  // namespace

std::optional<ImageOutputFormat> ImageOutputFormatOfName(const std::string& name) {
    if (name == kStandardStreamName) {
        return ImageOutputFormat::S19;
    }
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedFormat& entry : kExtensions) {
        if (entry.extension == extension) {
            return entry.format;
        }
    }
    return std::nullopt;
}

std::string UnclearImageOutputFormatText(const std::string& name) {
    return "read: the name " + name +
           " does not say which format to write: end it in .bin (raw binary), .hex (Intel "
           "HEX) or .s19 (S19), or give - for S19 on standard output";
}

bool IsStandardInputName(const std::string& name) {
    return ParseImageFileName(name).path == kStandardStreamName;
}

}  // namespace tarvo
