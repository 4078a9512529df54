#include "image/clear_buffer.h"

#include <algorithm>

namespace tarvo {
namespace {

void FillWithFF(ImageBuffer& image, std::uint16_t start, std::uint16_t end) {
    if (end < start) {
        return;
    }
    auto& bytes = image.bytes();
    std::fill(bytes.begin() + start, bytes.begin() + end + 1, std::uint8_t{0xFF});
}

}  // namespace

SecurityBytes SecurityCodeInImage(const ImageBuffer& image) {
    SecurityBytes code{};
    for (std::size_t i = 0; i < code.size(); ++i) {
        code[i] = image[static_cast<std::uint16_t>(kSecurityBytesAddress + i)];
    }
    return code;
}

void RefreshSecurityFromBuffer(ProgramState& state, MessageSink& sink) {
    if (state.SecurityChoice != SecurityOption::LoadFromBuffer) {
        return;
    }
    state.SecurityCode = SecurityCodeInImage(state.Image);
    sink.showSecurityBoxes(state.SecurityCode, false);
}

void ClearBuffer(ProgramState& state, MessageSink& sink) {
    FillWithFF(state.Image, state.Device.FlashStart, state.Device.FlashEnd);
    FillWithFF(state.Image, state.Device.VectorStart, state.Device.VectorEnd);
    RefreshSecurityFromBuffer(state, sink);
}

void ClearCommand(ProgramState& state, MessageSink& sink) {
    ClearBuffer(state, sink);
    state.FileNameText.clear();
    state.FileLoaded = false;
}

}  // namespace tarvo
