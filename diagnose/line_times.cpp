#include "diagnose/line_times.h"

#include <cstdio>

#include "link/line_timing.h"

namespace tarvo {

std::string BitTimesText(std::chrono::nanoseconds span) {
    const double bits = static_cast<double>(span.count()) / static_cast<double>(kBitTime.count());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f bit times (%.0f us)", bits,
                  static_cast<double>(span.count()) / 1000.0);
    return text;
}

}  // namespace tarvo
