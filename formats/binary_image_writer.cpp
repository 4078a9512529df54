#include "formats/binary_image_writer.h"

#include <filesystem>

#include "image/replace_file.h"
#include "image/s19_writer.h"

namespace tarvo {

std::string BinaryImageBytes(const ProgramState& state) {
    const CurrentDevice& device = state.Device;
    std::string bytes;
    for (unsigned address = device.FlashStart; address <= device.VectorEnd; ++address) {
        const bool inRanges = address <= device.FlashEnd || address >= device.VectorStart;
        bytes += static_cast<char>(inRanges ? state.Image[static_cast<std::uint16_t>(address)]
                                            : std::uint8_t{0xFF});
    }
    return bytes;
}

bool SaveBinaryImageFile(const ProgramState& state, MessageSink& sink, const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !sink.askYesNo(kOverwriteQuestion)) {
        return false;
    }
    if (const auto reason = ReplaceFileContents(path, BinaryImageBytes(state))) {
        sink.errorBox("Cannot save \"" + path + "\": " + *reason);
        return false;
    }
    return true;
}

}  // namespace tarvo
