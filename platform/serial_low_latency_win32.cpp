#include "platform/serial_low_latency.h"

namespace tarvo {

// Windows has no such request: FTDI's latency timer is a setting of the device's (see
// AdapterLatencyTimer).
bool RequestLowLatency(int) {
    return false;
}

}  // namespace tarvo
