#include "resident/resident_line_speed.h"

namespace tarvo {

namespace {
constexpr const char* kSpeaksMonitorBaudOnly =
    "this version's resident routine speaks 9600 baud only";
}  // namespace

ResidentLineSpeed ResidentLineSpeedFor(LineSpeedChoice choice) {
    if (choice.automatic) {
        return {kMonitorBaud, std::string("the fastest there is: ") + kSpeaksMonitorBaudOnly};
    }
    if (choice.baud == kMonitorBaud) {
        return {kMonitorBaud, "as chosen"};
    }
    return {std::nullopt, kSpeaksMonitorBaudOnly};
}

}  // namespace tarvo
