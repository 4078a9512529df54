#include "sim/types.h"

namespace sim {

std::string_view DeviceName(DeviceKind kind) {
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

}  // namespace sim
