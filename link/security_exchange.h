#pragma once
// Passing the monitor's security check: the eight code bytes, the break the monitor answers
// with, and the status byte that says whether the code matched the chip's.

#include <cstdint>

#include "image/program_state.h"
#include "link/echo_exchange.h"
#include "link/session.h"

namespace tarvo {

// What Erase, Blank check and Program always send: the code of an erased chip.
inline constexpr SecurityBytes kBlankSecurityCode{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr SecurityBytes kClearSecurityCode{};

// The monitor leaves this byte at $0080 when the code matched; anything else is a refusal.
inline constexpr std::uint16_t kSecurityStatusAddress = 0x0080;
inline constexpr std::uint8_t kSecurityPassed = 0x7F;

inline constexpr const char* kSecurityCompleteText = "Security Code Loading....Complete";
inline constexpr const char* kSecurityNotBlankText = "Security Code Not Blank....";
inline constexpr const char* kSecurityNotCorrectText = "Security Code Not Correct....";

// The eight bytes with the monitor's double echo, each stepping the gauge, then the break
// byte, which must read $00.
Exchange SendSecurityCode(Session& session, const SecurityBytes& code);

// READ of $0080. `passed` is true only for exactly $7F.
Exchange ReadSecurityStatus(Session& session, bool& passed);

}  // namespace tarvo
