#pragma once
// A host on a pseudo-terminal with nothing but termios, poll, read and write: the monitor
// conversation as the host program holds it, over a real terminal device, with none of the
// host program's code. Tests check the simulator's terminal with it, and the benchmarks take
// the terminal's own cost from it.

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace tarvo {

class BarePtyHost {
public:
    // Opens `path` raw; isOpen() says whether that worked.
    explicit BarePtyHost(const std::string& path);
    ~BarePtyHost();
    BarePtyHost(const BarePtyHost&) = delete;
    BarePtyHost& operator=(const BarePtyHost&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Sends once the line has been idle as long as the monitor needs: 1.5 bit times after the
    // last byte received, 12.5 after the echo of a command's last byte. It sleeps, never spins.
    void send(std::uint8_t value);
    // Blocks in poll() until a byte arrives or `timeout` passes.
    std::optional<std::uint8_t> read(
        std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
    // True when the other side has gone: the next read finds the terminal hung up.
    bool hungUp(std::chrono::milliseconds timeout);

    bool sendEchoed(std::uint8_t value);
    std::optional<std::uint8_t> securityCode(const std::array<std::uint8_t, 8>& code);
    std::optional<std::uint8_t> monitorRead(std::uint16_t address);
    bool monitorWrite(std::uint16_t address, std::uint8_t value);

private:
    using Clock = std::chrono::steady_clock;
    bool sendCommand(std::initializer_list<std::uint8_t> bytes);

    int fd_ = -1;
    Clock::time_point quietUntil_{};
};

}  // namespace tarvo
