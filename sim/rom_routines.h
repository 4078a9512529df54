#pragma once
// The ROM routines that downloaded code calls, done natively with the behaviour and the time
// the chip's own take. Each is entered with the core at its entry point (the caller's JSR has
// pushed the return address) and ends with RTS.

#include <cstdint>

namespace sim {

class Chip;

namespace rom_entry {
inline constexpr std::uint16_t kGetByte = 0xFC00;
inline constexpr std::uint16_t kReadVerifyRange = 0xFC03;
inline constexpr std::uint16_t kEraseRange = 0xFC06;
inline constexpr std::uint16_t kProgramRange = 0xFC09;
inline constexpr std::uint16_t kPutByte = 0xFED0;
}  // namespace rom_entry

// The routines' parameters in RAM.
namespace rom_param {
inline constexpr std::uint16_t kControlByte = 0x0088;  // bit 6: mass erase
inline constexpr std::uint16_t kCpuSpeed = 0x0089;
inline constexpr std::uint16_t kLastAddress = 0x008A;  // high, then low at $008B
inline constexpr std::uint16_t kData = 0x008C;
inline constexpr std::uint8_t kMassErase = 0x40;
}  // namespace rom_param

class RomRoutines {
public:
    explicit RomRoutines(Chip& chip) : chip_(chip) {}

    static bool isEntryPoint(std::uint16_t address);
    void call(std::uint16_t entry);

private:
    void getByte();
    void putByte();
    void readRange();
    void sendFrom(std::uint16_t address, std::uint16_t last, std::uint8_t sum, bool wrongSum);
    void eraseRange();
    void programRange();
    bool flashUnprotected() const;
    std::uint16_t lastAddressParameter() const;

    Chip& chip_;
};

}  // namespace sim
