#include "sim/types.h"

#include <cctype>
#include <string>

namespace sim {

std::string_view deviceName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::JK1:
            return "JK1";
        case DeviceKind::JK3:
            return "JK3";
        case DeviceKind::JL3:
            return "JL3";
    }
    return "?";
}

std::optional<DeviceKind> parseDeviceKind(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (DeviceKind kind : {DeviceKind::JK1, DeviceKind::JK3, DeviceKind::JL3}) {
        if (upper == deviceName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace sim
