#include "link/line_speed.h"

#include <algorithm>

namespace tarvo {

bool IsLineSpeed(unsigned baud) {
    return std::find(kLineSpeeds.begin(), kLineSpeeds.end(), baud) != kLineSpeeds.end();
}

std::string LineSpeedsText() {
    std::string text;
    for (std::size_t i = 0; i < kLineSpeeds.size(); ++i) {
        if (i > 0) {
            text += i + 1 == kLineSpeeds.size() ? " or " : ", ";
        }
        text += std::to_string(kLineSpeeds[i]);
    }
    return text;
}

std::string NotALineSpeedText(unsigned baud) {
    return std::to_string(baud) + " baud is not a speed of the line (" + LineSpeedsText() + ")";
}

std::optional<LineSpeedChoice> ParseLineSpeedChoice(std::string_view text) {
    if (text == "auto") {
        return LineSpeedChoice::Auto();
    }
    for (unsigned baud : kLineSpeeds) {
        if (text == std::to_string(baud)) {
            return LineSpeedChoice::Fixed(baud);
        }
    }
    return std::nullopt;
}

std::string LineSpeedChoiceText(LineSpeedChoice choice) {
    return choice.automatic ? std::string("auto") : std::to_string(choice.baud);
}

}  // namespace tarvo
