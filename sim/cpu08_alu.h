#pragma once
// The CPU08's arithmetic and its condition codes, apart from any addressing: each function
// takes the registers, returns the result and leaves V, H, N, Z and C as the instruction does.
// Internal to the core.

#include <cstdint>

#include "sim/cpu08.h"

namespace sim::alu {

inline void assignFlags(Registers& r, std::uint8_t affected, std::uint8_t value) {
    r.ccr = static_cast<std::uint8_t>((r.ccr & ~affected) | (value & affected));
}

inline std::uint8_t flagIf(bool condition, std::uint8_t flag) {
    return condition ? flag : 0;
}

inline std::uint8_t negativeZero(std::uint8_t value) {
    return flagIf(value & 0x80, ccr::N) | flagIf(value == 0, ccr::Z);
}

inline bool carry(const Registers& r) {
    return r.ccr & ccr::C;
}

// A + M + carry: V H N Z C.
inline std::uint8_t add(Registers& r, std::uint8_t a, std::uint8_t m, bool carryIn) {
    const unsigned sum = unsigned{a} + m + (carryIn ? 1u : 0u);
    const auto result = static_cast<std::uint8_t>(sum);
    assignFlags(r, ccr::V | ccr::H | ccr::N | ccr::Z | ccr::C,
                flagIf(~(a ^ m) & (a ^ result) & 0x80, ccr::V) |
                    flagIf((a ^ m ^ result) & 0x10, ccr::H) | negativeZero(result) |
                    flagIf(sum > 0xFF, ccr::C));
    return result;
}

// A - M - borrow (SUB, SBC, CMP, CPX): V N Z C; H is left alone.
inline std::uint8_t subtract(Registers& r, std::uint8_t a, std::uint8_t m, bool borrowIn) {
    const unsigned subtrahend = unsigned{m} + (borrowIn ? 1u : 0u);
    const auto result = static_cast<std::uint8_t>(a - subtrahend);
    assignFlags(r, ccr::V | ccr::N | ccr::Z | ccr::C,
                flagIf((a ^ m) & (a ^ result) & 0x80, ccr::V) | negativeZero(result) |
                    flagIf(a < subtrahend, ccr::C));
    return result;
}

// H:X - M:M+1 (CPHX): V N Z C over 16 bits.
inline void compareWord(Registers& r, std::uint16_t hx, std::uint16_t m) {
    const auto result = static_cast<std::uint16_t>(hx - m);
    assignFlags(r, ccr::V | ccr::N | ccr::Z | ccr::C,
                flagIf((hx ^ m) & (hx ^ result) & 0x8000, ccr::V) |
                    flagIf(result & 0x8000, ccr::N) | flagIf(result == 0, ccr::Z) |
                    flagIf(hx < m, ccr::C));
}

// Loads, stores, logic, MOV and TST: V cleared, N Z from the value.
inline std::uint8_t moved(Registers& r, std::uint8_t value) {
    assignFlags(r, ccr::V | ccr::N | ccr::Z, negativeZero(value));
    return value;
}

// LDHX, STHX: V cleared, N from bit 15, Z from all 16 bits.
inline void movedWord(Registers& r, std::uint16_t value) {
    assignFlags(r, ccr::V | ccr::N | ccr::Z,
                flagIf(value & 0x8000, ccr::N) | flagIf(value == 0, ccr::Z));
}

// Shifts and rotates: C is the bit shifted out, V = N xor C.
inline std::uint8_t shifted(Registers& r, std::uint8_t result, bool carryOut) {
    const bool negative = result & 0x80;
    assignFlags(
        r, ccr::V | ccr::N | ccr::Z | ccr::C,
        flagIf(negative != carryOut, ccr::V) | negativeZero(result) | flagIf(carryOut, ccr::C));
    return result;
}

inline std::uint8_t lsl(Registers& r, std::uint8_t v) {
    return shifted(r, static_cast<std::uint8_t>(v << 1), v & 0x80);
}
inline std::uint8_t lsr(Registers& r, std::uint8_t v) {
    return shifted(r, static_cast<std::uint8_t>(v >> 1), v & 0x01);
}
inline std::uint8_t asr(Registers& r, std::uint8_t v) {
    return shifted(r, static_cast<std::uint8_t>((v >> 1) | (v & 0x80)), v & 0x01);
}
inline std::uint8_t rol(Registers& r, std::uint8_t v) {
    return shifted(r, static_cast<std::uint8_t>((v << 1) | (carry(r) ? 0x01 : 0)), v & 0x80);
}
inline std::uint8_t ror(Registers& r, std::uint8_t v) {
    return shifted(r, static_cast<std::uint8_t>((v >> 1) | (carry(r) ? 0x80 : 0)), v & 0x01);
}

// $00 - M: V when the result is $80, C unless it is $00.
inline std::uint8_t neg(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(0 - v);
    assignFlags(
        r, ccr::V | ccr::N | ccr::Z | ccr::C,
        flagIf(result == 0x80, ccr::V) | negativeZero(result) | flagIf(result != 0, ccr::C));
    return result;
}

// $FF - M: V cleared, C set.
inline std::uint8_t com(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(~v);
    assignFlags(r, ccr::V | ccr::N | ccr::Z | ccr::C, negativeZero(result) | ccr::C);
    return result;
}

// INC and DEC leave C alone; V marks the step across $7F/$80.
inline std::uint8_t inc(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v + 1);
    assignFlags(r, ccr::V | ccr::N | ccr::Z, flagIf(result == 0x80, ccr::V) | negativeZero(result));
    return result;
}
inline std::uint8_t dec(Registers& r, std::uint8_t v) {
    const auto result = static_cast<std::uint8_t>(v - 1);
    assignFlags(r, ccr::V | ccr::N | ccr::Z, flagIf(result == 0x7F, ccr::V) | negativeZero(result));
    return result;
}

inline std::uint8_t clr(Registers& r, std::uint8_t) {
    assignFlags(r, ccr::V | ccr::N | ccr::Z, ccr::Z);
    return 0;
}

// Decimal adjust after an addition of two BCD bytes, from C, H and A. The manual calls V
// undefined afterwards; it is left as it was.
inline std::uint8_t daa(Registers& r, std::uint8_t a) {
    const bool halfCarry = r.ccr & ccr::H;
    std::uint8_t correction = 0;
    bool carryOut = carry(r);
    if (halfCarry || (a & 0x0F) > 0x09) {
        correction |= 0x06;
    }
    if (carryOut || a > 0x99) {
        correction |= 0x60;
        carryOut = true;
    }
    const auto result = static_cast<std::uint8_t>(a + correction);
    assignFlags(r, ccr::N | ccr::Z | ccr::C, negativeZero(result) | flagIf(carryOut, ccr::C));
    return result;
}

}  // namespace sim::alu
