#include "simlink/pty_sim_server.h"

#include <fcntl.h>
#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "sim/chip.h"
#include "sim/line.h"
#include "sim/pin_line.h"
#include "sim/scheduler.h"
#include "simlink/adapter_latency.h"
#include "simlink/real_time_runner.h"

namespace tarvo {
namespace {

using Clock = std::chrono::nanoseconds;
using std::chrono::steady_clock;

void drain(int fd) {
    char bytes[64];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return;
    }
    cfmakeraw(&settings);
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    tcsetattr(fd, TCSANOW, &settings);
}

// The stop bits the host has set on its end of the terminal; the master sees the terminal
// end's settings. A terminal that cannot say is taken as one stop bit.
int hostStopBits(int master) {
    termios settings{};
    if (tcgetattr(master, &settings) != 0) {
        return 1;
    }
    return (settings.c_cflag & CSTOPB) != 0 ? 2 : 1;
}

// The speed the host has set on its end of the terminal, which paces its frames on the line.
// A terminal that cannot say, or a speed that is no UART's, is taken as 9600.
unsigned hostBaud(int master) {
    termios settings{};
    if (tcgetattr(master, &settings) != 0) {
        return 9600;
    }
    switch (cfgetospeed(&settings)) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 9600;
    }
}

timespec toTimespec(Clock duration) {
    const auto ns = duration.count() < 0 ? 0 : duration.count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

struct PtySimServer::World {
    explicit World(const PtySimOptions& options)
        : faults(options.faults),
          line(scheduler, trace, faults),
          chip(options.device, scheduler, line, faults),
          runner(scheduler, options.fast),
          latency(options.latency) {
        for (const auto& [address, value] : options.flashImage) {
            chip.setFlash(address, value);
        }
        if (options.securityBytes) {
            chip.setSecurityBytes(*options.securityBytes);
        }
        if (!options.keepWholeTrace) {
            trace.keepOnlyRecent(options.traceOut);
        }
        // As in SimulatedTarget: a routine that polls the monitor pin hears the host in bits.
        chip.attachPinLine(&pins, sim::Chip::PinJoin::FromFirstPoll);
        line.attachPinLine(&pins);
    }

    sim::Scheduler scheduler;
    sim::Trace trace;
    sim::Faults faults;
    sim::PinLine pins{scheduler};  // before the line, whose receiver listens on it
    sim::Line line;
    sim::Chip chip;
    RealTimeRunner runner;
    AdapterLatency latency;
};

PtySimServer::PtySimServer(PtySimOptions options)
    : options_(std::move(options)), world_(std::make_unique<World>(options_)) {}

PtySimServer::~PtySimServer() {
    stop();
}

std::string PtySimServer::start() {
    if (running()) {
        return path_;
    }
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) {
        fail("posix_openpt");
    }
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        const int saved = errno;
        close(master_);
        master_ = -1;
        errno = saved;
        fail("preparing the pseudo-terminal");
    }
    path_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        const int saved = errno;
        close(master_);
        master_ = -1;
        errno = saved;
        fail("opening " + path_);
    }
    // Raw from the start: a host that does not set the terminal up itself must not get its
    // bytes echoed by the terminal driver or its line ends rewritten.
    makeRaw(slave_);
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        fail("pipe2");
    }
    stopping_ = false;
    started_ = steady_clock::now();
    thread_ = std::thread([this] { serve(); });
    return path_;
}

void PtySimServer::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        wake();
        thread_.join();
        std::lock_guard lock(mutex_);
        world_->trace.finish();
    }
    for (int* fd : {&master_, &slave_, &wakePipe_[0], &wakePipe_[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

void PtySimServer::wake() {
    const char byte = 0;
    [[maybe_unused]] const auto written = write(wakePipe_[1], &byte, 1);
}

PtySimServer::Clock PtySimServer::wallNow() const {
    return Clock(steady_clock::now() - started_);
}

void PtySimServer::powerOn() {
    world_->line.setDtr(true);
    world_->runner.skipAhead(wallNow(), sim::kStartUpTime);
}

void PtySimServer::setDtr(bool on) {
    if (!options_.powerFollowsDtr || !running()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        World& world = *world_;
        if (world.line.dtr() == on) {
            return;
        }
        // The chip's events up to now happen before the supply changes.
        world.runner.catchUp(wallNow());
        if (!on) {
            world.line.setDtr(false);
            return;
        }
        powerOn();
        ++powerCycles_;
        powerCycled_.notify_all();
    }
    // The powered chip has events of its own to schedule.
    wake();
}

sim::Trace PtySimServer::trace() const {
    std::lock_guard lock(mutex_);
    return world_->trace;
}

std::array<std::uint8_t, 0x10000> PtySimServer::flash() const {
    std::lock_guard lock(mutex_);
    std::array<std::uint8_t, 0x10000> bytes{};
    for (unsigned a = 0; a < bytes.size(); ++a) {
        bytes[a] = world_->chip.flash(static_cast<std::uint16_t>(a));
    }
    return bytes;
}

unsigned PtySimServer::powerCycles() const {
    std::lock_guard lock(mutex_);
    return powerCycles_;
}

bool PtySimServer::waitForPowerCycles(unsigned count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return powerCycled_.wait_for(lock, timeout, [&] { return powerCycles_ >= count; });
}

void PtySimServer::serve() {
#ifdef __linux__
    // Pacing asks poll() for wake-ups a fraction of a byte time apart; the kernel's default
    // 50 us timer slack would add to every one of them.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    World& world = *world_;
    const Clock silence = options_.silenceForPowerCycle;
    const bool silenceCycles = !options_.powerFollowsDtr;
    Clock lastActivity = wallNow();
    bool cycledThisSilence = false;
    {
        std::lock_guard lock(mutex_);
        powerOn();
    }

    world.line.setHostReceiver([&](std::uint8_t value) {
        const Clock now = wallNow();
        world.latency.push(value, now);
        lastActivity = now;
        cycledThisSilence = false;
    });

    for (;;) {
        Clock wait{-1};  // negative: nothing to wait for but the terminal
        {
            std::lock_guard lock(mutex_);
            const Clock now = wallNow();
            const bool more = world.runner.runDue(now);
            const std::vector<std::uint8_t> out = world.latency.take(wallNow());
            if (!out.empty()) {
                // A host that stopped reading loses what the terminal cannot hold.
                [[maybe_unused]] const auto written = write(master_, out.data(), out.size());
            }
            if (silenceCycles && !cycledThisSilence && wallNow() - lastActivity >= silence) {
                world.line.setDtr(false);
                powerOn();
                cycledThisSilence = true;
                ++powerCycles_;
                powerCycled_.notify_all();
            }
            auto consider = [&](Clock candidate) {
                if (candidate < Clock::zero()) {
                    candidate = Clock::zero();
                }
                if (wait < Clock::zero() || candidate < wait) {
                    wait = candidate;
                }
            };
            const Clock later = wallNow();
            if (more) {
                consider(Clock::zero());
            }
            if (const auto next = world.runner.untilNext(later)) {
                consider(*next);
            }
            if (const auto release = world.latency.releaseTime()) {
                consider(*release - later);
            }
            if (silenceCycles && !cycledThisSilence) {
                consider(lastActivity + silence - later);
            }
        }

        pollfd fds[2] = {{master_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const timespec timeout = toTimespec(wait);
        const int ready = ppoll(fds, 2, wait < Clock::zero() ? nullptr : &timeout, nullptr);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            drain(wakePipe_[0]);
            if (stopping_) {
                return;
            }
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        std::uint8_t buffer[256];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        const Clock now = wallNow();
        world.runner.catchUp(now);
        lastActivity = now;
        cycledThisSilence = false;
        // Bytes that came together went out together: back to back on the line, each framed
        // as the host's settings say, at the host's speed.
        world.line.setHostStopBits(hostStopBits(master_));
        world.line.setHostBaud(hostBaud(master_));
        for (ssize_t i = 0; i < count; ++i) {
            world.line.hostWrite(buffer[i]);
        }
    }
}

}  // namespace tarvo
