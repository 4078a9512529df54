#include <linux/serial.h>
#include <sys/ioctl.h>

#include "platform/serial_low_latency.h"

namespace tarvo {

bool RequestLowLatency(int fd) {
    serial_struct settings{};
    if (fd < 0 || ::ioctl(fd, TIOCGSERIAL, &settings) != 0) {
        return false;
    }
    settings.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &settings) != 0) {
        return false;
    }
    serial_struct taken{};
    return ::ioctl(fd, TIOCGSERIAL, &taken) == 0 && (taken.flags & ASYNC_LOW_LATENCY) != 0;
}

}  // namespace tarvo
