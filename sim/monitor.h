#pragma once
// The chip's ROM monitor, done natively: the security check after power-on, then the
// single-byte commands, every received byte echoed.

#include <array>
#include <cstdint>

#include "sim/memory_map.h"

namespace sim {

class Chip;

namespace monitor_command {
inline constexpr std::uint8_t kRead = 0x4A;
inline constexpr std::uint8_t kWrite = 0x49;
inline constexpr std::uint8_t kIndexedRead = 0x1A;
inline constexpr std::uint8_t kIndexedWrite = 0x19;
inline constexpr std::uint8_t kReadSp = 0x0C;
inline constexpr std::uint8_t kRun = 0x28;
}  // namespace monitor_command

// The status the monitor leaves at RAM $0080. Only bit 6 ("security passed") is documented;
// the rest of the byte is what the host program has always seen after a passed check, and
// after a failed one only bit 6 differs, so nothing but the documented flag tells them apart.
inline constexpr std::uint16_t kStatusAddress = 0x0080;
inline constexpr std::uint8_t kStatusPassed = 0x7F;
inline constexpr std::uint8_t kStatusFailed = 0x3F;

// The monitor starts its echo and each byte it sends this long after the byte before ended.
inline constexpr int kMonitorTurnaroundBits = 2;

class Monitor {
public:
    explicit Monitor(Chip& chip) : chip_(chip) {}

    // After power-on: the security code first.
    void enterAtPowerOn();
    // After a reset the core caused: the security result of the last power-on holds, so the
    // monitor skips the code, sends its break and takes commands.
    void enterAfterReset();
    // The running code executed SWI (the core is at the opcode).
    void enterFromSwi();

private:
    // Stacks the frame RUN later pulls: PCL, PCH, X, A, CCR as an interrupt does, then H.
    void pushFrame(std::uint16_t pc);
    void awaitSecurityByte();
    void securityByte(std::uint8_t value);
    void checkSecurity();
    void breakThenCommands();
    void awaitCommand();
    void commandByte(std::uint8_t value);
    void execute();
    // Sends `bytes`, each after the monitor's turnaround, then waits for the next command.
    void reply(std::array<std::uint8_t, 2> bytes, int count);
    void run();
    std::uint16_t operandAddress() const {
        return static_cast<std::uint16_t>(operands_[0] << 8 | operands_[1]);
    }

    Chip& chip_;
    std::array<std::uint8_t, kSecurityLength> code_{};
    int codeCount_ = 0;
    std::uint8_t command_ = 0;
    std::array<std::uint8_t, 3> operands_{};
    int operandCount_ = 0;
    int operandsNeeded_ = 0;
    std::uint16_t lastAddress_ = 0;
};

}  // namespace sim
