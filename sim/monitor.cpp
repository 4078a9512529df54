#include "sim/monitor.h"

#include "sim/chip.h"

namespace sim {
namespace {

constexpr Time kTurnaround = kMonitorTurnaroundBits * kBitTime;
constexpr Time kListenAfterSend = kMonitorListenAfterSendBits * kBitTime;
constexpr Time kCancelWindow = kMonitorCancelWindowBits * kBitTime;
// SWI's own 9 cycles and the monitor's PSHH.
constexpr std::uint64_t kSwiEntryCycles = 9 + 2;
// PULH and RTI.
constexpr std::uint64_t kRunCycles = 2 + 7;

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
    Registers& r = cpu.regs();
    cpu.push(static_cast<std::uint8_t>(pc));
    cpu.push(static_cast<std::uint8_t>(pc >> 8));
    cpu.push(r.x);
    cpu.push(r.a);
    cpu.push(r.ccr);
    r.ccr |= ccr::I;
    cpu.push(r.h);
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
    Cpu08& cpu = chip_.cpu();
    pushFrame(static_cast<std::uint16_t>(cpu.regs().pc + 1));
    cpu.addCycles(kSwiEntryCycles);
    chip_.setMode(ChipMode::Monitor);
    chip_.after(cyclesToTime(kSwiEntryCycles), [this] { breakThenCommands(); });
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
    Registers& r = cpu.regs();
    r.h = cpu.pull();
    r.ccr = static_cast<std::uint8_t>(cpu.pull() | ccr::kAlwaysSet);
    r.a = cpu.pull();
    r.x = cpu.pull();
    const std::uint8_t high = cpu.pull();
    const std::uint8_t low = cpu.pull();
    r.pc = static_cast<std::uint16_t>(high << 8 | low);
    cpu.addCycles(kRunCycles);
    chip_.runCpu(kRunCycles);
}

}  // namespace sim
