#include "sim/monitor.h"

#include "sim/chip.h"

namespace sim {
namespace {

constexpr Time kTurnaround = kMonitorTurnaroundBits * kBitTime;
constexpr Time kListenAfterSend = kMonitorListenAfterSendBits * kBitTime;
constexpr Time kCancelWindow = kMonitorCancelWindowBits * kBitTime;
// The monitor's own instructions that move the frame, run on the core so that the stacking and
// the cycles are the core's: it enters through SWI and then pushes H; RUN is PULH then RTI.
constexpr std::uint8_t kSwi = 0x83;
constexpr std::uint8_t kPshh = 0x8B;
constexpr std::uint8_t kPulh = 0x8A;
constexpr std::uint8_t kRti = 0x80;

bool isCommand(std::uint8_t value) {
    using namespace monitor_command;
    return value == kRead || value == kWrite || value == kIndexedRead || value == kIndexedWrite ||
           value == kReadSp || value == kRun;
}

int operandsOf(std::uint8_t command) {
    switch (command) {
        case monitor_command::kWrite:
            return 3;
        case monitor_command::kRead:
            return 2;
        case monitor_command::kIndexedWrite:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void Monitor::pushFrame(std::uint16_t pc) {
    Cpu08& cpu = chip_.cpu();
    // SWI stacks the PC it finds, the one after its own opcode when code runs it.
    cpu.regs().pc = pc;
    cpu.executeInherent(kSwi);
    cpu.executeInherent(kPshh);
}

void Monitor::enterAtPowerOn() {
    Registers& r = chip_.cpu().regs();
    r = Registers{};
    // The frame names where the user's code would start; the host replaces it before RUN.
    const std::uint16_t resetPc =
        static_cast<std::uint16_t>(chip_.flash(kResetVector) << 8 | chip_.flash(kResetVector + 1));
    pushFrame(resetPc);
    chip_.setMode(ChipMode::Monitor);
    codeCount_ = 0;
    awaitSecurityByte();
}

void Monitor::enterAfterReset() {
    Registers& r = chip_.cpu().regs();
    r = Registers{};
    pushFrame(
        static_cast<std::uint16_t>(chip_.flash(kResetVector) << 8 | chip_.flash(kResetVector + 1)));
    chip_.setMode(ChipMode::Monitor);
    breakThenCommands();
}

void Monitor::enterFromSwi() {
    // The core has run the SWI: the frame but H is stacked and its cycles are spent.
    Cpu08& cpu = chip_.cpu();
    cpu.executeInherent(kPshh);
    chip_.setMode(ChipMode::Monitor);
    chip_.after(CyclesToTime(static_cast<std::uint64_t>(cpu.lastCycles())),
                [this] { breakThenCommands(); });
}

void Monitor::awaitSecurityByte() {
    // The first byte after power-on follows no frame of the monitor's; the others follow an echo.
    const Time deafFor = codeCount_ == 0 ? Time::zero() : kListenAfterSend;
    chip_.listen([this](std::uint8_t value) { securityByte(value); }, deafFor);
}

void Monitor::securityByte(std::uint8_t value) {
    code_[codeCount_++] = value;
    chip_.send(kTurnaround, value, [this] {
        if (codeCount_ < kSecurityLength) {
            awaitSecurityByte();
        } else {
            checkSecurity();
        }
    });
}

void Monitor::checkSecurity() {
    const bool passed = code_ == chip_.securityBytes() && !chip_.faults().securityRefused();
    chip_.setSecurityResult(passed);
    chip_.write(kStatusAddress, passed ? kStatusPassed : kStatusFailed);
    breakThenCommands();
}

void Monitor::breakThenCommands() {
    chip_.sendBreak(kTurnaround, [this] { awaitCommand(kListenAfterSend); });
}

void Monitor::awaitCommand(Time deafFor) {
    operandCount_ = 0;
    chip_.listen(
        [this](std::uint8_t value) {
            command_ = value;
            operandsNeeded_ = operandsOf(value);
            commandByte(value);
        },
        deafFor);
}

void Monitor::commandByte(std::uint8_t value) {
    chip_.send(kTurnaround, value, [this] {
        if (operandCount_ == operandsNeeded_) {
            endOfCommand();
            return;
        }
        chip_.listen(
            [this](std::uint8_t operand) {
                operands_[operandCount_++] = operand;
                commandByte(operand);
            },
            kListenAfterSend);
    });
}

void Monitor::endOfCommand() {
    if (!isCommand(command_)) {
        // Not a command: echoed like any byte, then ignored.
        awaitCommand(kListenAfterSend);
        return;
    }
    chip_.cancelWindow(
        kCancelWindow,
        [this] {
            // A break cancels the command: the monitor holds the pin high for two bit times,
            // echoes the break and waits for the next command.
            chip_.sendBreak(kTurnaround, [this] { awaitCommand(kListenAfterSend); });
        },
        [this] { execute(); });
}

void Monitor::execute() {
    using namespace monitor_command;
    switch (command_) {
        case kRead:
            lastAddress_ = operandAddress();
            reply({chip_.read(lastAddress_)}, 1);
            return;
        case kWrite:
            lastAddress_ = operandAddress();
            chip_.write(lastAddress_, operands_[2]);
            break;
        case kIndexedRead: {
            const auto first = static_cast<std::uint16_t>(lastAddress_ + 1);
            const auto second = static_cast<std::uint16_t>(lastAddress_ + 2);
            lastAddress_ = second;
            reply({chip_.read(first), chip_.read(second)}, 2);
            return;
        }
        case kIndexedWrite:
            lastAddress_ = static_cast<std::uint16_t>(lastAddress_ + 1);
            chip_.write(lastAddress_, operands_[0]);
            break;
        case kReadSp: {
            const auto frame = static_cast<std::uint16_t>(chip_.cpu().regs().sp + 1);
            reply({static_cast<std::uint8_t>(frame >> 8), static_cast<std::uint8_t>(frame)}, 2);
            return;
        }
        case kRun:
            run();
            return;
        default:
            break;
    }
    // The cancel window has kept the line idle since the last echo.
    awaitCommand(Time::zero());
}

void Monitor::reply(std::array<std::uint8_t, 2> bytes, int count) {
    chip_.send(kTurnaround, bytes[0], [this, bytes, count] {
        if (count == 1) {
            awaitCommand(kListenAfterSend);
            return;
        }
        chip_.send(kTurnaround, bytes[1], [this] { awaitCommand(kListenAfterSend); });
    });
}

void Monitor::run() {
    Cpu08& cpu = chip_.cpu();
    cpu.executeInherent(kPulh);
    std::uint64_t cycles = static_cast<std::uint64_t>(cpu.lastCycles());
    cpu.executeInherent(kRti);
    cycles += static_cast<std::uint64_t>(cpu.lastCycles());
    chip_.runCpu(cycles);
}

}  // namespace sim
