#pragma once
// Where things are in each chip's 64 KiB address space. All three chips share the map except
// for where their flash begins.

#include <cstdint>

#include "sim/types.h"

namespace sim {

inline constexpr std::uint16_t kIoFirst = 0x0000;
inline constexpr std::uint16_t kIoLast = 0x003F;
// The monitor's pin, PTB0 on these chips: port B's data and data direction registers, bit 0.
inline constexpr std::uint16_t kPtb = 0x0001;
inline constexpr std::uint16_t kDdrb = 0x0005;
inline constexpr std::uint8_t kMonitorPinBit = 0x01;
inline constexpr std::uint16_t kRamFirst = 0x0080;
inline constexpr std::uint16_t kRamLast = 0x00FF;
inline constexpr std::uint16_t kRegisterBlockFirst = 0xFE00;
inline constexpr std::uint16_t kRegisterBlockLast = 0xFE0F;
inline constexpr std::uint16_t kFlcr = 0xFE08;
inline constexpr std::uint16_t kFlbpr = 0xFE09;
inline constexpr std::uint16_t kVectorFirst = 0xFFD0;
inline constexpr std::uint16_t kVectorLast = 0xFFFF;
inline constexpr std::uint16_t kSecurityFirst = 0xFFF6;
inline constexpr int kSecurityLength = 8;
inline constexpr std::uint16_t kResetVector = 0xFFFE;

inline constexpr int kErasePageSize = 64;
inline constexpr int kProgramRowSize = 32;

class MemoryMap {
public:
    static MemoryMap of(DeviceKind kind);

    std::uint16_t flashFirst() const { return flashFirst_; }
    std::uint16_t flashLast() const { return 0xFBFF; }

    // The user flash or the vector area: the bytes the flash array holds.
    bool isFlash(std::uint16_t address) const {
        return (address >= flashFirst_ && address <= flashLast()) || address >= kVectorFirst;
    }
    static bool isVector(std::uint16_t address) { return address >= kVectorFirst; }
    static bool isRam(std::uint16_t address) { return address >= kRamFirst && address <= kRamLast; }
    static bool isIo(std::uint16_t address) { return address <= kIoLast; }
    static bool isRegisterBlock(std::uint16_t address) {
        return address >= kRegisterBlockFirst && address <= kRegisterBlockLast;
    }
    static bool isMonitorRom(std::uint16_t address) {
        return (address >= 0xFC00 && address <= 0xFDFF) || (address >= 0xFE10 && address <= 0xFFCF);
    }

private:
    explicit MemoryMap(std::uint16_t flashFirst) : flashFirst_(flashFirst) {}
    std::uint16_t flashFirst_;
};

}  // namespace sim
