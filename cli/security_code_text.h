#pragma once
// The security code as text: 16 hex digits, given on the command line or in a file. The code
// guards the chip's contents, so nothing here ever puts the digits into a message.

#include <optional>
#include <string>
#include <string_view>

#include "image/program_state.h"
#include "image/security_code_text.h"

namespace tarvo {

// A security file: the code as ParseSecurityCodeText reads it, with lines that begin with "#"
// ignored. It must be a regular file of at most kSecurityFileCap bytes (a device or a pipe is
// refused unread); "-" reads standard input, a terminal or a pipe, to its end. On failure `error`
// says why without quoting the file's contents, nor its name where that looks like a code. While
// standard input is waited for, `stopFd` (Ctrl-C's pipe) is watched too: when it is readable the
// reading ends at once with `*stopped` set.
inline constexpr std::size_t kSecurityFileCap = std::size_t{64} * 1024;
std::optional<SecurityBytes> ReadSecurityFile(const std::string& path, std::string& error,
                                              int stopFd = -1, bool* stopped = nullptr);

}  // namespace tarvo
