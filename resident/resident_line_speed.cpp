#include "resident/resident_line_speed.h"

namespace tarvo {

ResidentLineSpeed ResidentLineSpeedFor(LineSpeedChoice choice) {
    if (choice.automatic) {
        return {57600,
                {57600, 38400, 19200},
                "the fastest whose handshake passes: 57600, 38400, 19200, else 9600"};
    }
    if (choice.baud == kMonitorBaud) {
        return {kMonitorBaud, {}, "as chosen"};
    }
    if (!IsLineSpeed(choice.baud)) {
        return {std::nullopt, {}, NotALineSpeedText(choice.baud)};
    }
    return {choice.baud, {choice.baud}, "as chosen, else 9600 if its handshake fails"};
}

}  // namespace tarvo
