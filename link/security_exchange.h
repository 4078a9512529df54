#pragma once
// The monitor's security check as the link exchanges it: the eight code bytes, the break the
// monitor answers with, and the status byte that says whether the code matched the chip's.

#include <cstdint>

#include "image/program_state.h"
#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

// What Erase, Blank check and Program always send: the code of an erased chip.
inline constexpr SecurityBytes kBlankSecurityCode{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr SecurityBytes kClearSecurityCode{};

// The monitor leaves this byte at $0080 when the code matched; anything else is a refusal.
inline constexpr std::uint16_t kSecurityStatusAddress = 0x0080;
inline constexpr std::uint8_t kSecurityPassed = 0x7F;
// The break the monitor sends once it has taken the eight bytes.
inline constexpr std::uint8_t kBreakByte = 0x00;

// The eight bytes with the monitor's double echo, each stepping the gauge.
Exchange SendSecurityBytes(TargetLink& link, const SecurityBytes& code);

// READ of $0080. `passed` is true only for exactly $7F.
Exchange ReadSecurityStatus(TargetLink& link, bool& passed);

}  // namespace tarvo
