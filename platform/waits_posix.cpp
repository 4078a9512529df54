#include <poll.h>

#include <cerrno>
#include <ctime>

#include "platform/waits.h"

namespace tarvo {

WaitOutcome WaitToRead(int fd, int stopFd) {
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(watched, stopFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) {
            continue;  // the stop pipe says whether it was a stop
        }
        if (ready < 0) {
            return WaitOutcome::Failed;
        }
        if (stopFd >= 0 && (watched[1].revents & POLLIN) != 0) {
            return WaitOutcome::Stopped;
        }
        if (watched[0].revents != 0) {
            return WaitOutcome::Ready;
        }
    }
}

WaitOutcome SleepOrStop(std::chrono::nanoseconds span, int stopFd) {
    const auto ns = span.count() < 0 ? 0 : span.count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    pollfd wake{stopFd, POLLIN, 0};
    return ::ppoll(&wake, stopFd >= 0 ? 1 : 0, &timeout, nullptr) > 0 ? WaitOutcome::Stopped
                                                                      : WaitOutcome::Ready;
}

}  // namespace tarvo
