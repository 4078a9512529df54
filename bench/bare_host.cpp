#include "bench/bare_host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "bench/cpu_time.h"
#include "bench/sim_process.h"

namespace tarvo::bench {
namespace {

constexpr int kByteTimeoutMs = 1500;

class RawTerminal {
public:
    explicit RawTerminal(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0) {
            return;
        }
        termios settings{};
        tcgetattr(fd_, &settings);
        cfmakeraw(&settings);
        cfsetispeed(&settings, B9600);
        cfsetospeed(&settings, B9600);
        tcsetattr(fd_, TCSANOW, &settings);
    }
    ~RawTerminal() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    std::optional<std::uint8_t> read() {
        pollfd fd{fd_, POLLIN, 0};
        std::uint8_t value = 0;
        if (::poll(&fd, 1, kByteTimeoutMs) != 1 || ::read(fd_, &value, 1) != 1) {
            return std::nullopt;
        }
        return value;
    }

    bool sendEchoed(std::uint8_t value) {
        if (::write(fd_, &value, 1) != 1) {
            return false;
        }
        return read() == value && read() == value;
    }

private:
    int fd_;
};

bool Converse(RawTerminal& terminal, int reads) {
    for (int i = 0; i < 8; ++i) {
        if (!terminal.sendEchoed(0xFF)) {
            return false;
        }
    }
    if (terminal.read() != 0x00) {  // the monitor's break
        return false;
    }
    for (int i = 0; i < reads; ++i) {
        if (!terminal.sendEchoed(0x4A) || !terminal.sendEchoed(0x00) ||
            !terminal.sendEchoed(0x80) || !terminal.read()) {
            return false;
        }
    }
    return true;
}

}  // namespace

BareHostResult RunBareHost(const std::string& simProgram, const std::string& workFolder,
                           int reads) {
    BareHostResult result;
    const std::string tracePath = workFolder + "/bare-trace.txt";
    std::filesystem::remove(tracePath);
    SimProcess sim;
    try {
        RawTerminal terminal(sim.start(simProgram, {"--device", "JK3", "--trace", tracePath}));
        const auto wallBefore = std::chrono::steady_clock::now();
        const auto cpuBefore = ProcessCpuTime();
        const bool conversed = terminal.isOpen() && Converse(terminal, reads);
        result.cpu = ProcessCpuTime() - cpuBefore;
        result.wall = std::chrono::steady_clock::now() - wallBefore;
        if (!conversed) {
            result.error = "the monitor conversation broke off";
            return result;
        }
    } catch (const std::exception& error) {
        result.error = error.what();
        return result;
    }
    if (!sim.stop()) {
        result.error = "tarvo-sim did not end cleanly";
        return result;
    }
    std::ifstream in(tracePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto frames = FramesOfLastPowerOn(text.str(), result.error);
    if (!frames) {
        return result;
    }
    result.limit = ComputeWireLimit(*frames);
    result.ok = true;
    return result;
}

}  // namespace tarvo::bench
