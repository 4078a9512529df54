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

// The monitor's timing on the line, in bit times:
// - it starts its echo, and each byte it sends, this long after the byte before ended;
inline constexpr int kMonitorTurnaroundBits = 2;
// - after each frame it sends (an echo, a data byte, a break) it hears no start bit that comes
//   sooner than this after the frame's stop bit ("wait one bit time after each echo");
inline constexpr int kMonitorListenAfterSendBits = 1;
// - after the echo of a command's last byte it waits this long before it acts, and a break from
//   the host in that time cancels the command; any other frame then is not heard;
inline constexpr int kMonitorCancelWindowBits = 11;
// - READ, IREAD and READSP data starts kMonitorTurnaroundBits after that window.

class Monitor {
public:
    explicit Monitor(Chip& chip) : chip_(chip) {}

    // After power-on: the security code first.
    void enterAtPowerOn();
    // After a reset the core caused: the security result of the last power-on holds, so the
    // monitor skips the code, sends its break and takes commands.
    void enterAfterReset();
    // The running code executed SWI: the core has stacked PCL, PCH, X, A and CCR.
    void enterFromSwi();

private:
    // Stacks the frame RUN later pulls, naming `pc`: the monitor's SWI (PCL, PCH, X, A, CCR),
    // then its PSHH.
    void pushFrame(std::uint16_t pc);
    void awaitSecurityByte();
    void securityByte(std::uint8_t value);
    void checkSecurity();
    void breakThenCommands();
    // Listens for a command byte; `deafFor` after the frame the monitor has just sent.
    void awaitCommand(Time deafFor);
    void commandByte(std::uint8_t value);
    // The command's last byte is echoed: the cancel window, then the command.
    void endOfCommand();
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
