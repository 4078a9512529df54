#include "cli/stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace tarvo {

namespace {

volatile std::sig_atomic_t gRaised = 0;
int gPipe[2] = {-1, -1};
std::atomic<bool> gInstalled{false};

extern "C" void OnStopSignal(int) {
    const int savedErrno = errno;
    gRaised = 1;
    const char byte = 1;
    // A full pipe already wakes the reader; nothing to do if the write fails.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void StopSignal::install() {
    if (gInstalled.exchange(true)) {
        return;
    }
    if (::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        gPipe[0] = gPipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted system calls: the pump wakes through the pipe, not through EINTR.
    action.sa_flags = SA_RESTART;
    // A closed terminal or a dropped ssh session (SIGHUP) stops a job as Ctrl-C does: the
    // target must not stay powered because the operator's window went away.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // A log reader that goes away (tarvo-cli ... | head) must not kill a job half-way through
    // programming: its writes then fail, the running command goes on to its run end, and the
    // job stops there as an output that cannot be written.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopSignal::raised() {
    return gRaised != 0;
}

int StopSignal::wakeFd() {
    return gPipe[0];
}

void StopSignal::drainWakeFd() {
    char buffer[64];
    while (gPipe[0] >= 0 && ::read(gPipe[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace tarvo
