#pragma once
// Sending the security code at the start of a run, as the operator sees it.

#include "image/program_state.h"
#include "link/echo_exchange.h"
#include "operations/session.h"

namespace tarvo {

inline constexpr const char* kSecurityCompleteText = "Security Code Loading....Complete";
inline constexpr const char* kSecurityNotBlankText = "Security Code Not Blank....";
inline constexpr const char* kSecurityNotCorrectText = "Security Code Not Correct....";

// The eight bytes with the monitor's double echo, each stepping the gauge, "...Complete" in
// the status line, then the break byte, which must read $00.
Exchange SendSecurityCode(Session& session, const SecurityBytes& code);

}  // namespace tarvo
