#pragma once
// One simulated MC68HC908JK1/JK3/JL3 on the line: its memory map, flash, RAM and registers,
// the ROM monitor and ROM routines (native), and the CPU08 core that runs whatever the host
// writes into RAM.
//
// The chip does one thing at a time, as the real one does: the monitor listens, echoes and
// answers; a RAM routine runs on the core until it calls a ROM routine, which takes its real
// time on the line or in the flash. Between those the chip waits on the virtual clock; the core
// is never stepped while it waits for a byte.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/cpu08.h"
#include "sim/faults.h"
#include "sim/flash_array.h"
#include "sim/line.h"
#include "sim/memory_map.h"
#include "sim/scheduler.h"
#include "sim/types.h"

namespace sim {

class Monitor;
class PinLine;
class RomRoutines;

enum class ChipMode {
    Off,       // no power
    Starting,  // power-on reset and oscillator start-up
    Monitor,   // the ROM monitor has the line
    Running,   // code downloaded into RAM is running
    Halted,    // the core stopped (STOP, WAIT, or code we do not model); only power helps
};

// What a read of flash returns after a failed security check: a fixed value, not the content.
inline constexpr std::uint8_t kSecuredFlashRead = 0xAD;
// How long after power-on the monitor starts listening: the power-on reset and 4096 cycles of
// oscillator start-up.
inline constexpr Time kStartUpTime = std::chrono::microseconds(2000);

class Chip final : public Bus, public LineChipEnd {
public:
    Chip(DeviceKind kind, Scheduler& scheduler, Line& line, const Faults& faults);
    ~Chip() override;
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    DeviceKind kind() const { return kind_; }
    const MemoryMap& memoryMap() const { return map_; }

    // Flash, kept across power cycles. These reach the array directly, as a programmer on the
    // bench would, whatever the chip's security state.
    std::uint8_t flash(std::uint16_t address) const { return flash_.at(address); }
    void setFlash(std::uint16_t address, std::uint8_t value) { flash_.set(address, value); }
    void eraseAll() { flash_.eraseAll(); }
    std::array<std::uint8_t, kSecurityLength> securityBytes() const;
    void setSecurityBytes(const std::array<std::uint8_t, kSecurityLength>& bytes);
    const FlashArray& flashArray() const { return flash_; }

    // Lost at power off.
    bool isPowered() const { return mode_ != ChipMode::Off; }
    ChipMode mode() const { return mode_; }
    const std::string& haltReason() const { return haltReason_; }
    // A RAM byte ($0080..$00FF); other addresses read as the bus would.
    std::uint8_t ram(std::uint16_t address) { return read(address); }
    bool securityPassed() const { return securityPassed_; }
    std::uint8_t flbpr() const { return registers_[kFlbpr - kRegisterBlockFirst]; }
    // Host frames that reached the chip while it was not listening (busy sending, in the
    // monitor's idle time after a frame or in its cancel window, running code that had not
    // called GETBYTE). The trace marks each as missed.
    std::size_t missedBytes() const { return missedBytes_; }
    Cpu08& cpu() { return cpu_; }
    const Faults& faults() const { return faults_; }
    // Resets the core caused (an illegal opcode or address), and what the last one was.
    unsigned coreResets() const { return coreResets_; }
    const std::string& lastResetReason() const { return lastResetReason_; }

    // When code on the core meets the pin-level line.
    enum class PinJoin {
        // Every access of PTB and DDRB by code in RAM: a bench of the pin alone.
        Always,
        // From the first read of PTB by code in RAM after the monitor gave it control (a
        // routine that listens on the pin); writes before that are plain memory, so a routine
        // that stores a stray byte to $0001 or $0005 does not disturb the byte line.
        FromFirstPoll,
    };
    // Joins the monitor pin to a pin-level line (nullptr: none, the default). While one is
    // joined, PTB bit 0 reads the line's level at the bus cycle of the read (the latch instead
    // while DDRB bit 0 is set, as on the chip), and a write of PTB or DDRB pulls the line low
    // from the cycle of the write while DDRB0 = 1 and PTB0 = 0, releasing it otherwise. A core
    // instruction that reads the pin ahead of the clock is run again when the clock has caught
    // up with its read. The monitor and the ROM routines keep talking through `Line`, bytes,
    // and their own accesses of PTB, like those of code in flash, are plain memory.
    void attachPinLine(PinLine* pins, PinJoin join = PinJoin::Always);
    // True while code on the core (not a ROM routine) runs that has joined the pin (see
    // PinJoin) since the monitor last gave it control: the pin is then the routine's, and the
    // host's frames are edges on the pin-level line. A ROM routine it calls (GETBYTE, PUTBYTE, ...)
    // has the byte line for as long as it runs; the monitor, a reset or the power take the pin
    // back for good.
    bool drivesPinItself() const override;

    // LineChipEnd
    void powerOn() override;
    void powerOff() override;
    std::optional<Time> receive(std::uint8_t value, Time frameStart, bool isBreak) override;

    // Bus: what the core, the monitor and the ROM routines see.
    std::uint8_t read(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    bool canExecute(std::uint16_t address) override;

private:
    friend class Monitor;
    friend class RomRoutines;

    // The chip's activity on the virtual clock. Everything scheduled here is withdrawn when the
    // power goes.
    Time now() const { return scheduler_.now(); }
    void after(Time delay, Action action);
    // Sends `value` `gap` from now; `then` runs when its frame has ended. `then` is kept as the
    // caller's own callable inside the scheduled action, which it fits, rather than in an
    // action of its own, which it would not.
    template <class Then>
    void send(Time gap, std::uint8_t value, Then then) {
        sendFrame(gap, [this, value, then = std::move(then)]() mutable {
            scheduler_.at(line_.chipSend(value), std::move(then), this);
        });
    }
    template <class Then>
    void sendBreak(Time gap, Then then) {
        sendFrame(gap, [this, then = std::move(then)]() mutable {
            scheduler_.at(line_.chipSendBreak(), std::move(then), this);
        });
    }
    // Listens for one byte whose start bit comes `deafFor` from now or later; `onByte` runs
    // when it has arrived. A frame that began sooner is missed.
    void listen(std::function<void(std::uint8_t)> onByte, Time deafFor = Time::zero());
    // For `window` from now the chip takes no byte: a break whose start bit comes inside the
    // window runs `onBreak` when it ends, anything else is missed. When the window has passed
    // without a break, `then` runs (once a frame begun inside it has ended).
    void cancelWindow(Time window, std::function<void()> onBreak, std::function<void()> then);

    // The core: runs from PC until it reaches a ROM entry point, a SWI, an illegal fetch or the
    // end of its time slice. `cyclesSpent` were already used before this moment.
    void runCpu(std::uint64_t cyclesSpent = 0);
    // The same, with the next instruction starting `origin` plus the cycles since `base`.
    void runCpuFrom(Time origin, std::uint64_t base);
    // When the bus access being made happens: at its cycle in the instruction being stepped,
    // or now for the monitor's and the ROM routines' own accesses.
    Time accessTime() const;
    // Whether this access is an instruction's fetched from RAM, and whether that instruction's
    // writes of PTB and DDRB drive the pin-level line.
    bool routineAccess() const;
    bool pinJoined() const;
    // How long `cycles` of the core take on this chip's bus clock (a clock fault makes it run
    // fast or slow).
    Time coreTime(std::uint64_t cycles) const;
    std::uint8_t readPortB();
    void drivePin();
    // The pin let go (power off, a reset): DDRB is clear again.
    void releasePin();
    // Starts a frame at once, or `gap` from now.
    template <class Start>
    void sendFrame(Time gap, Start start) {
        if (gap == Time::zero()) {
            start();
        } else {
            after(gap, std::move(start));
        }
    }
    void cancelWindowEnded();
    void closeCancelWindow();
    // A ROM routine returns to its caller after `extraCycles` of its own.
    void returnFromRom(std::uint64_t extraCycles);
    void resetFromCore(std::string why);
    void halt(std::string reason);
    void setSecurityResult(bool passed) { securityPassed_ = passed; }
    FlashArray& flashCells() { return flash_; }
    void setMode(ChipMode mode);

    DeviceKind kind_;
    MemoryMap map_;
    Scheduler& scheduler_;
    Line& line_;
    const Faults& faults_;
    FlashArray flash_;
    std::array<std::uint8_t, kRamLast - kRamFirst + 1> ram_{};
    std::array<std::uint8_t, kIoLast - kIoFirst + 1> io_{};
    std::array<std::uint8_t, kRegisterBlockLast - kRegisterBlockFirst + 1> registers_{};
    Cpu08 cpu_;
    std::unique_ptr<Monitor> monitor_;
    std::unique_ptr<RomRoutines> rom_;

    PinLine* pins_ = nullptr;
    PinJoin pinJoin_ = PinJoin::Always;
    bool stepping_ = false;
    std::uint16_t stepPc_ = 0;  // of the instruction being stepped
    Time runOrigin_{0};
    std::uint64_t runBase_ = 0;
    // A pin read of the instruction being stepped that lies ahead of the clock.
    std::optional<Time> readAhead_;
    // Since when the core's code has had the pin (see drivesPinItself()).
    std::optional<Time> pinTakenAt_;
    bool inRomRoutine_ = false;

    ChipMode mode_ = ChipMode::Off;
    bool securityPassed_ = false;
    std::function<void(std::uint8_t)> listener_;
    Time listeningSince_{0};
    struct CancelWindow {
        Time opened;
        std::function<void()> onBreak;
        std::function<void()> then;
        Scheduler::EventId endEvent = 0;
    };
    std::optional<CancelWindow> cancelWindow_;
    std::size_t missedBytes_ = 0;
    unsigned powerOns_ = 0;
    std::string haltReason_;
    unsigned coreResets_ = 0;
    std::string lastResetReason_;
};

}  // namespace sim
