#include "sim/chip.h"

#include <cstdio>

#include "sim/monitor.h"
#include "sim/pin_line.h"
#include "sim/rom_routines.h"

namespace sim {
namespace {

// How long the core runs before the chip lets the rest of the world catch up. Nothing outside
// reaches the core within a slice (bytes come only through GETBYTE, and a read of a pin-level
// line waits for the clock), so this only bounds how far a runaway loop gets ahead of it.
constexpr std::uint64_t kSliceCycles = 2458;  // about 1 ms

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value);
    return text;
}

}  // namespace

Chip::Chip(DeviceKind kind, Scheduler& scheduler, Line& line, const Faults& faults)
    : kind_(kind),
      map_(MemoryMap::of(kind)),
      scheduler_(scheduler),
      line_(line),
      faults_(faults),
      flash_(map_),
      cpu_(*this),
      monitor_(std::make_unique<Monitor>(*this)),
      rom_(std::make_unique<RomRoutines>(*this)) {
    line_.attachChip(*this);
}

Chip::~Chip() {
    scheduler_.cancelAll(this);
}

std::array<std::uint8_t, kSecurityLength> Chip::securityBytes() const {
    std::array<std::uint8_t, kSecurityLength> bytes{};
    for (int i = 0; i < kSecurityLength; ++i) {
        bytes[i] = flash_.at(static_cast<std::uint16_t>(kSecurityFirst + i));
    }
    return bytes;
}

void Chip::setSecurityBytes(const std::array<std::uint8_t, kSecurityLength>& bytes) {
    for (int i = 0; i < kSecurityLength; ++i) {
        flash_.set(static_cast<std::uint16_t>(kSecurityFirst + i), bytes[i]);
    }
}

void Chip::powerOn() {
    if (mode_ != ChipMode::Off) {
        return;
    }
    ++powerOns_;
    // RAM comes up holding whatever its cells settle to: a pattern that differs from one
    // power-on to the next, so nothing can be read back from before the power went.
    std::uint32_t noise = 0x9E3779B9u * powerOns_ + 0x7F4A7C15u;
    for (std::uint8_t& cell : ram_) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        cell = static_cast<std::uint8_t>(noise >> 24);
    }
    io_.fill(0);
    releasePin();
    pinTakenAt_.reset();
    inRomRoutine_ = false;
    registers_.fill(0);  // FLBPR resets to $00: the whole flash protected
    securityPassed_ = false;
    listener_ = nullptr;
    cancelWindow_.reset();
    haltReason_.clear();
    setMode(ChipMode::Starting);
    after(kStartUpTime, [this] { monitor_->enterAtPowerOn(); });
}

void Chip::powerOff() {
    scheduler_.cancelAll(this);
    releasePin();
    listener_ = nullptr;
    cancelWindow_.reset();
    setMode(ChipMode::Off);
}

void Chip::setMode(ChipMode mode) {
    mode_ = mode;
    if (mode != ChipMode::Running) {
        pinTakenAt_.reset();
        inRomRoutine_ = false;
    }
}

bool Chip::drivesPinItself() const {
    return pins_ != nullptr && mode_ == ChipMode::Running && !inRomRoutine_ && pinTakenAt_ &&
           *pinTakenAt_ <= now();
}

std::optional<Time> Chip::receive(std::uint8_t value, Time frameStart, bool isBreak) {
    if (cancelWindow_) {
        if (isBreak && frameStart >= cancelWindow_->opened) {
            const Time opened = cancelWindow_->opened;
            scheduler_.cancel(cancelWindow_->endEvent);
            auto onBreak = std::move(cancelWindow_->onBreak);
            cancelWindow_.reset();
            onBreak();
            return opened;
        }
        ++missedBytes_;
        return std::nullopt;
    }
    // The software UART polls the pin for a start bit only while it waits for a byte; a frame
    // whose start bit came before that is not seen as a frame at all.
    if (!listener_ || frameStart < listeningSince_) {
        ++missedBytes_;
        return std::nullopt;
    }
    const Time since = listeningSince_;
    auto onByte = std::move(listener_);
    listener_ = nullptr;
    onByte(value);
    return since;
}

void Chip::attachPinLine(PinLine* pins, PinJoin join) {
    pins_ = pins;
    pinJoin_ = join;
    if (pins_ != nullptr) {
        const bool output = (io_[kDdrb - kIoFirst] & kMonitorPinBit) != 0;
        const bool low = (io_[kPtb - kIoFirst] & kMonitorPinBit) == 0;
        pins_->setChipDrivesLow(now(), output && low);
    }
}

bool Chip::routineAccess() const {
    // Code the monitor was sent into flash (a start frame that went astray) is the user's, not
    // a routine of the host's: it meets PTB as plain memory, as it did before the pin was
    // modelled, and so do the monitor's and the ROM routines' own accesses.
    return pins_ != nullptr && stepping_ && MemoryMap::isRam(stepPc_);
}

bool Chip::pinJoined() const {
    return routineAccess() && (pinJoin_ == PinJoin::Always || pinTakenAt_);
}

Time Chip::accessTime() const {
    if (!stepping_) {
        return now();
    }
    return runOrigin_ +
           coreTime(cpu_.totalCycles() - runBase_ + static_cast<std::uint64_t>(cpu_.accessCycle()));
}

Time Chip::coreTime(std::uint64_t cycles) const {
    const int permille = faults_.chipClockPermille();
    if (permille == 0) {
        return CyclesToTime(cycles);
    }
    // The clock in thousandths of a Hz, a whole number; cycles x 10^12 / that, split so every
    // product stays inside 64 bits.
    const std::uint64_t milliHz = kBusClockHz * static_cast<std::uint64_t>(1000 + permille);
    constexpr std::uint64_t kMillion = 1'000'000;
    const std::uint64_t whole = cycles / milliHz;
    const std::uint64_t rest = cycles % milliHz * kMillion;
    const std::uint64_t micro = rest / milliHz;
    const std::uint64_t pico = rest % milliHz * kMillion / milliHz;
    return Time{static_cast<std::int64_t>(whole * kMillion * kMillion + micro * kMillion + pico)};
}

std::uint8_t Chip::readPortB() {
    const std::uint8_t latch = io_[kPtb - kIoFirst];
    const bool output = (io_[kDdrb - kIoFirst] & kMonitorPinBit) != 0;
    const Time at = accessTime();
    if (!output && at > now()) {
        // The host's side of the line is settled only up to now: take the instruction back and
        // run it again when the clock reaches this read.
        readAhead_ = at;
        return 0x00;
    }
    if (!pinTakenAt_) {
        // The routine listens on the pin: from here on it is the routine's, with whatever it
        // had already written to PTB and DDRB.
        pinTakenAt_ = at;
        drivePin();
    }
    if (output) {
        return latch;
    }
    const auto others = static_cast<std::uint8_t>(latch & ~kMonitorPinBit);
    return pins_->chipReadsAt(at) ? static_cast<std::uint8_t>(others | kMonitorPinBit) : others;
}

void Chip::drivePin() {
    const bool output = (io_[kDdrb - kIoFirst] & kMonitorPinBit) != 0;
    const bool low = (io_[kPtb - kIoFirst] & kMonitorPinBit) == 0;
    if (!pinTakenAt_) {
        pinTakenAt_ = accessTime();
    }
    pins_->setChipDrivesLow(accessTime(), output && low);
}

void Chip::releasePin() {
    if (pins_ != nullptr) {
        pins_->releaseChip(now());
    }
}

std::uint8_t Chip::read(std::uint16_t address) {
    if (address == kPtb && routineAccess()) {
        return readPortB();
    }
    if (MemoryMap::isIo(address)) {
        return io_[address - kIoFirst];
    }
    if (MemoryMap::isRam(address)) {
        return ram_[address - kRamFirst];
    }
    if (MemoryMap::isRegisterBlock(address)) {
        return registers_[address - kRegisterBlockFirst];
    }
    if (map_.isFlash(address)) {
        return securityPassed_ ? flash_.at(address) : kSecuredFlashRead;
    }
    // Monitor ROM, reserved and unimplemented addresses: nothing that code could rely on.
    return 0x00;
}

void Chip::write(std::uint16_t address, std::uint8_t value) {
    if (readAhead_) {
        return;  // the instruction is taken back
    }
    if (MemoryMap::isIo(address)) {
        io_[address - kIoFirst] = value;
        if (pinJoined() && (address == kPtb || address == kDdrb)) {
            drivePin();
        }
    } else if (MemoryMap::isRam(address)) {
        ram_[address - kRamFirst] = value;
    } else if (MemoryMap::isRegisterBlock(address)) {
        // FLCR and FLBPR are plain registers here: only the ROM routines change the flash.
        registers_[address - kRegisterBlockFirst] = value;
    }
    // A write to flash only latches an address for a programming sequence; on its own it
    // changes nothing. Writes elsewhere go nowhere.
}

bool Chip::canExecute(std::uint16_t address) {
    if (MemoryMap::isRam(address) || MemoryMap::isIo(address) || MemoryMap::isMonitorRom(address)) {
        return true;
    }
    // After a failed security check, fetching code from flash is an illegal-address reset.
    return map_.isFlash(address) && securityPassed_;
}

void Chip::after(Time delay, Action action) {
    scheduler_.after(delay, std::move(action), this);
}

void Chip::listen(std::function<void(std::uint8_t)> onByte, Time deafFor) {
    listener_ = std::move(onByte);
    listeningSince_ = now() + deafFor;
}

void Chip::cancelWindow(Time window, std::function<void()> onBreak, std::function<void()> then) {
    listener_ = nullptr;
    cancelWindow_ = CancelWindow{now(), std::move(onBreak), std::move(then), 0};
    cancelWindow_->endEvent = scheduler_.after(
        window, [this] { cancelWindowEnded(); }, this);
}

void Chip::cancelWindowEnded() {
    if (!cancelWindow_) {
        return;
    }
    // A frame that began inside the window may still be a break: the monitor has seen its start
    // bit and receives it to the end before it decides. Its end settles it (receive() above); a
    // frame the line dropped never ends here, so look again just after it would have.
    if (const auto start = line_.hostFrameStart(); start && *start >= cancelWindow_->opened) {
        cancelWindow_->endEvent = scheduler_.at(
            *start + kByteTime + Time{1}, [this] { closeCancelWindow(); }, this);
        return;
    }
    closeCancelWindow();
}

void Chip::closeCancelWindow() {
    if (!cancelWindow_) {
        return;
    }
    auto then = std::move(cancelWindow_->then);
    cancelWindow_.reset();
    then();
}

void Chip::runCpu(std::uint64_t cyclesSpent) {
    runCpuFrom(now(), cpu_.totalCycles() - cyclesSpent);
}

void Chip::runCpuFrom(Time origin, std::uint64_t base) {
    mode_ = ChipMode::Running;
    runOrigin_ = origin;
    runBase_ = base;
    auto localTime = [&] { return origin + coreTime(cpu_.totalCycles() - base); };
    for (;;) {
        const std::uint16_t pc = cpu_.regs().pc;
        if (RomRoutines::isEntryPoint(pc)) {
            scheduler_.at(
                localTime(),
                [this, pc] {
                    inRomRoutine_ = true;
                    rom_->call(pc);
                },
                this);
            return;
        }
        if (MemoryMap::isMonitorRom(pc)) {
            scheduler_.at(
                localTime(),
                [this, pc] {
                    halt("code jumped into the monitor ROM at " + hex4(pc) +
                         ", where no routine is modelled");
                },
                this);
            return;
        }
        const Registers before = cpu_.regs();
        stepPc_ = pc;
        stepping_ = true;
        const StepOutcome outcome = cpu_.step();
        stepping_ = false;
        if (readAhead_) {
            const Time readAt = *readAhead_;
            readAhead_.reset();
            cpu_.retractStep(before);
            scheduler_.at(
                readAt, [this, origin, base] { runCpuFrom(origin, base); }, this);
            return;
        }
        switch (outcome) {
            case StepOutcome::Executed:
                break;
            case StepOutcome::IllegalOpcode:
                scheduler_.at(
                    localTime(), [this, pc] { resetFromCore("illegal opcode at " + hex4(pc)); },
                    this);
                return;
            case StepOutcome::IllegalAddress:
                scheduler_.at(
                    localTime(), [this, pc] { resetFromCore("opcode fetch from " + hex4(pc)); },
                    this);
                return;
            case StepOutcome::SoftwareInterrupt:
                // The SWI vector is the monitor's: it takes over once the SWI's cycles are spent.
                scheduler_.at(
                    localTime(), [this] { monitor_->enterFromSwi(); }, this);
                return;
            case StepOutcome::Stopped:
            case StepOutcome::Waiting:
                // Nothing here raises an interrupt, so the core never wakes again.
                scheduler_.at(
                    localTime(),
                    [this, pc] {
                        halt("STOP or WAIT at " + hex4(pc) + ", and no interrupt is modelled");
                    },
                    this);
                return;
        }
        if (cpu_.totalCycles() - base >= kSliceCycles) {
            scheduler_.at(
                localTime(), [this] { runCpu(); }, this);
            return;
        }
    }
}

void Chip::returnFromRom(std::uint64_t extraCycles) {
    inRomRoutine_ = false;
    const std::uint64_t before = cpu_.totalCycles();
    cpu_.addCycles(extraCycles);
    cpu_.returnFromSubroutine();
    runCpu(cpu_.totalCycles() - before);
}

void Chip::resetFromCore(std::string why) {
    ++coreResets_;
    lastResetReason_ = std::move(why);
    listener_ = nullptr;
    cancelWindow_.reset();
    registers_.fill(0);
    io_.fill(0);
    releasePin();
    monitor_->enterAfterReset();
}

void Chip::halt(std::string reason) {
    listener_ = nullptr;
    cancelWindow_.reset();
    haltReason_ = std::move(reason);
    setMode(ChipMode::Halted);
}

}  // namespace sim
