#pragma once
// The CPU08's arithmetic and its condition codes, apart from any addressing: each function
// takes the registers, returns the result and leaves V, H, N, Z and C as the instruction does.
// Internal to the core.

#include <cstdint>

#include "sim/cpu08.h"

namespace sim::alu {

inline void AssignFlags(Registers& r, std::uint8_t affected, std::uint8_t value) {
    r.ccr = static_cast<std::uint8_t>((r.ccr & ~affected) | (value & affected));
}

inline std::uint8_t FlagIf(bool condition, std::uint8_t flag) {
    return condition ? flag : 0;
}

inline std::uint8_t NegativeZero(std::uint8_t value) {
    return FlagIf(value & 0x80, ccr::N) | FlagIf(value == 0, ccr::Z);
}

inline bool Carry(const Registers& r) {
    return r.ccr & ccr::C;
}

// A + M + carry: V H N Z C.
inline std::uint8_t Add(Registers& r, std::uint8_t a, std::uint8_t m, bool carryIn) {
    const unsigned sum = unsigned{a} + m + (carryIn ? 1u : 0u);
    const auto result = static_cast<std::uint8_t>(sum);
    AssignFlags(r, ccr::V | ccr::H | ccr::N | ccr::Z | ccr::C,
                FlagIf(~(a ^ m) & (a ^ result) & 0x80, ccr::V) |
                    FlagIf((a ^ m ^ result) & 0x10, ccr::H) | NegativeZero(result) |
                    FlagIf(sum > 0xFF, ccr::C));
    return result;
}

// A - M - borrow (SUB, SBC, CMP, CPX): V N Z C; H is left alone.
inline std::uint8_t Subtract(Registers& r, std::uint8_t a, std::uint8_t m, bool borrowIn) {
    const unsigned subtrahend = unsigned{m} + (borrowIn ? 1u : 0u);
    const auto result = static_cast<std::uint8_t>(a - subtrahend);
    AssignFlags(r, ccr::V | ccr::N | ccr::Z | ccr::C,
                FlagIf((a ^ m) & (a ^ result) & 0x80, ccr::V) | NegativeZero(result) |
                    FlagIf(a < subtrahend, ccr::C));
    return result;
}

// H:X - M:M+1 (CPHX): V N Z C over 16 bits.
inline void CompareWord(Registers& r, std::uint16_t hx, std::uint16_t m) {
    const auto result = static_cast<std::uint16_t>(hx - m);
    AssignFlags(r, ccr::V | ccr::N | ccr::Z | ccr::C,
                FlagIf((hx ^ m) & (hx ^ result) & 0x8000, ccr::V) |
                    FlagIf(result & 0x8000, ccr::N) | FlagIf(result == 0, ccr::Z) |
                    FlagIf(hx < m, ccr::C));
}

// Loads, stores, logic, MOV and TST: V cleared, N Z from the value.
inline std::uint8_t Moved(Registers& r, std::uint8_t value) {
    AssignFlags(r, ccr::V | ccr::N | ccr::Z, NegativeZero(value));
    return value;
}

// LDHX, STHX: V cleared, N from bit 15, Z from all 16 bits.
inline void MovedWord(Registers& r, std::uint16_t value) {
    AssignFlags(r, ccr::V | ccr::N | ccr::Z,
                FlagIf(value & 0x8000, ccr::N) | FlagIf(value == 0, ccr::Z));
}

// Shifts and rotates: C is the bit shifted out, V = N xor C.
inline std::uint8_t Shifted(Registers& r, std::uint8_t result, bool carryOut) {
    const bool negative = result & 0x80;
    AssignFlags(
        r, ccr::V | ccr::N | ccr::Z | ccr::C,
        FlagIf(negative != carryOut, ccr::V) | NegativeZero(result) | FlagIf(carryOut, ccr::C));
    return result;
}

inline std::uint8_t Lsl(Registers& r, std::uint8_t v) {
    return Shifted(r, static_cast<std::uint8_t>(v << 1), v & 0x80);
}
inline std::uint8_t Lsr(Registers& r, std::uint8_t v) {
    return Shifted(r, static_cast<std::uint8_t>(v >> 1), v & 0x01);
}
inline std::uint8_t Asr(Registers& r, std::uint8_t v) {
    return Shifted(r, static_cast<std::uint8_t>((v >> 1) | (v & 0x80)), v & 0x01);
}
inline std::uint8_t Rol(Registers& r, std::uint8_t v) {
    return Shifted(r, static_cast<std::uint8_t>((v << 1) | (Carry(r) ? 0x01 : 0)), v & 0x80);
}
inline std::uint8_t Ror(Registers& r, std::uint8_t v) {
    return Shifted(r, static_cast<std::uint8_t>((v >> 1) | (Carry(r) ? 0x80 : 0)), v & 0x01);
}

// $00 - M: V when the result is $80, C unless it is $00.
inline std::uint8_t Neg(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(0 - v);
    AssignFlags(
        r, ccr::V | ccr::N | ccr::Z | ccr::C,
        FlagIf(result == 0x80, ccr::V) | NegativeZero(result) | FlagIf(result != 0, ccr::C));
    return result;
}

// $FF - M: V cleared, C set.
inline std::uint8_t Com(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(~v);
    AssignFlags(r, ccr::V | ccr::N | ccr::Z | ccr::C, NegativeZero(result) | ccr::C);
    return result;
}

// INC and DEC leave C alone; V marks the step across $7F/$80.
inline std::uint8_t Inc(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v + 1);
    AssignFlags(r, ccr::V | ccr::N | ccr::Z, FlagIf(result == 0x80, ccr::V) | NegativeZero(result));
    return result;
}
inline std::uint8_t Dec(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v - 1);
    AssignFlags(r, ccr::V | ccr::N | ccr::Z, FlagIf(result == 0x7F, ccr::V) | NegativeZero(result));
    return result;
}

inline std::uint8_t Clr(Registers& r, std::uint8_t) {
    AssignFlags(r, ccr::V | ccr::N | ccr::Z, ccr::Z);
    return 0;
}

// Decimal adjust after an addition of two BCD bytes, from C, H and A. The manual calls V
// undefined afterwards; it is left as it was.
inline std::uint8_t Daa(Registers& r, std::uint8_t a) {
    const bool halfCarry = r.ccr & ccr::H;
    std::uint8_t correction = 0;
    bool carryOut = Carry(r);
    if (halfCarry || (a & 0x0F) > 0x09) {
        correction |= 0x06;
    }
    if (carryOut || a > 0x99) {
        correction |= 0x60;
        carryOut = true;
    }
    const auto result = static_cast<std::uint8_t>(a + correction);
    AssignFlags(r, ccr::N | ccr::Z | ccr::C, NegativeZero(result) | FlagIf(carryOut, ccr::C));
    return result;
}

}  // namespace sim::alu
