#pragma once
// The character a byte of the hex dump's character column shows as: one visible character per
// byte, never a control code.

#include <cstdint>
#include <string>

namespace tarvo {

// In the window: bytes below $7F and from $A0 up are the Latin-1 characters of those codes.
// $80..$9F are control codes in Latin-1 and would vanish, break the line or, on a terminal, start
// an escape sequence, so they show as the Windows characters of those codes (the code page the
// programmer's operators know); $7F and the five codes that have no character there show as
// ".", like the other control codes; the soft hyphen $AD, invisible inside a line, shows as
// "-". The dump lines already hold "." for bytes below $20.
char16_t DumpCharacter(std::uint8_t byte);

// A dump line as the command line prints it, as xxd does: every byte outside $20..$7E shows as
// ".", so a terminal, a pipe or a text file gets plain ASCII whatever the flash holds.
std::string DumpLineAscii(const std::string& line);

}  // namespace tarvo
