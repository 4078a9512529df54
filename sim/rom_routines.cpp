#include "sim/rom_routines.h"

#include <chrono>

#include "sim/chip.h"

namespace sim {
namespace {

using std::chrono::microseconds;

// Cycles each routine spends on its own bookkeeping around the work that takes real time.
constexpr std::uint64_t kGetByteReturnCycles = 12;
constexpr std::uint64_t kPutByteReturnCycles = 10;
constexpr std::uint64_t kRangeByteCycles = 24;  // between two bytes of a range
constexpr std::uint64_t kRangeReturnCycles = 16;

// Flash timings within the data sheet's limits: a page erase at least 1 ms, a mass erase at
// least 4 ms, programming 30-40 us a byte plus the set-up and hold of each row.
constexpr Time kPageEraseTime = microseconds(1100);
constexpr Time kMassEraseTime = microseconds(4200);
constexpr Time kProgramByteTime = microseconds(35);
constexpr Time kProgramRowTime = microseconds(40);
// A protected flash: the routine finds FLBPR in the way and returns at once.
constexpr Time kProtectedReturnTime = microseconds(20);

}  // namespace

bool RomRoutines::isEntryPoint(std::uint16_t address) {
    using namespace rom_entry;
    return address == kGetByte || address == kPutByte || address == kReadVerifyRange ||
           address == kEraseRange || address == kProgramRange;
}

void RomRoutines::call(std::uint16_t entry) {
    using namespace rom_entry;
    switch (entry) {
        case kGetByte:
            getByte();
            break;
        case kPutByte:
            putByte();
            break;
        case kReadVerifyRange:
            readRange();
            break;
        case kEraseRange:
            eraseRange();
            break;
        case kProgramRange:
            programRange();
            break;
        default:
            break;
    }
}

bool RomRoutines::flashUnprotected() const {
    return chip_.flbpr() == 0xFF;
}

std::uint16_t RomRoutines::lastAddressParameter() const {
    return static_cast<std::uint16_t>(chip_.read(rom_param::kLastAddress) << 8 |
                                      chip_.read(rom_param::kLastAddress + 1));
}

void RomRoutines::getByte() {
    // H:X untouched; the byte is not echoed by software (the host sees only the line's echo).
    chip_.listen([this](std::uint8_t value) {
        chip_.cpu().regs().a = value;
        chip_.returnFromRom(kGetByteReturnCycles);
    });
}

void RomRoutines::putByte() {
    chip_.send(Time::zero(), chip_.cpu().regs().a,
               [this] { chip_.returnFromRom(kPutByteReturnCycles); });
}

void RomRoutines::readRange() {
    // H:X the first address, LADDR the last. The bytes go out in ascending order as read by the
    // core (so a secured chip sends no real data) and their sum is left in A. A range whose last
    // address lies below its first is empty.
    const std::uint16_t first = chip_.cpu().regs().hx();
    const std::uint16_t last = lastAddressParameter();
    if (last < first) {
        chip_.cpu().regs().a = 0;
        chip_.returnFromRom(kRangeReturnCycles);
        return;
    }
    sendFrom(first, last, 0, chip_.faults().wrongChecksum(first, last));
}

void RomRoutines::sendFrom(std::uint16_t address, std::uint16_t last, std::uint8_t sum,
                           bool wrongSum) {
    const std::uint8_t value = chip_.read(address);
    sum = static_cast<std::uint8_t>(sum + value);
    const Time gap = CyclesToTime(kRangeByteCycles);
    chip_.send(gap, value, [this, address, last, sum, wrongSum] {
        if (address != last) {
            sendFrom(static_cast<std::uint16_t>(address + 1), last, sum, wrongSum);
            return;
        }
        Registers& r = chip_.cpu().regs();
        r.a = wrongSum ? static_cast<std::uint8_t>(sum + 1) : sum;
        r.setHx(static_cast<std::uint16_t>(last + 1));
        chip_.returnFromRom(kRangeReturnCycles);
    });
}

void RomRoutines::eraseRange() {
    // H:X an address in the page; CTRLBYT bit 6 asks for a mass erase. The flash changes when
    // the erase has run its time, so a power cut during it leaves the flash as it was.
    const std::uint16_t address = chip_.cpu().regs().hx();
    const bool mass = (chip_.read(rom_param::kControlByte) & rom_param::kMassErase) != 0;
    if (!flashUnprotected()) {
        chip_.after(kProtectedReturnTime, [this] { chip_.returnFromRom(0); });
        return;
    }
    const Time duration =
        chip_.faults().eraseDuration().value_or(mass ? kMassEraseTime : kPageEraseTime);
    chip_.after(duration, [this, address, mass] {
        if (mass) {
            chip_.flashCells().eraseAll();
        } else {
            chip_.flashCells().erasePage(address);
        }
        chip_.returnFromRom(0);
    });
}

void RomRoutines::programRange() {
    // H:X the first address, LADDR the last, the data from $8C on. Each flash byte becomes its
    // old content AND the data. Like the erase, the flash changes when the time has run.
    const std::uint16_t first = chip_.cpu().regs().hx();
    const std::uint16_t last = lastAddressParameter();
    if (!flashUnprotected() || last < first) {
        chip_.after(kProtectedReturnTime, [this] { chip_.returnFromRom(0); });
        return;
    }
    const unsigned count = static_cast<unsigned>(last - first) + 1;
    const unsigned rows = (last / kProgramRowSize) - (first / kProgramRowSize) + 1u;
    const Time duration =
        static_cast<int>(count) * kProgramByteTime + static_cast<int>(rows) * kProgramRowTime;
    chip_.after(duration, [this, first, count] {
        FlashArray& flash = chip_.flashCells();
        for (unsigned i = 0; i < count; ++i) {
            const auto address = static_cast<std::uint16_t>(first + i);
            const std::uint8_t data = chip_.read(static_cast<std::uint16_t>(rom_param::kData + i));
            if (!chip_.faults().programRefused(address)) {
                flash.program(address, data);
            }
        }
        chip_.cpu().regs().setHx(static_cast<std::uint16_t>(first + count));
        chip_.returnFromRom(0);
    });
}

}  // namespace sim
