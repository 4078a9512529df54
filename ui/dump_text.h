#pragma once
// Turns a hex dump line, whose character column holds the raw bytes, into text for the
// viewer: one visible character per byte.

#include <QChar>
#include <QString>
#include <cstdint>
#include <string>

namespace tarvo {

// Bytes below $7F and from $A0 up are the Latin-1 characters of those codes. $80..$9F are
// control codes in Latin-1 and would vanish or break the line, so they show as the Windows
// characters of those codes (the code page the programmer's operators know); $7F and the
// five codes that have no character there show as ".", like the other control codes; the soft
// hyphen $AD, invisible inside a line, shows as "-".
QChar DumpCharacter(std::uint8_t byte);
QString DumpLineText(const std::string& line);

}  // namespace tarvo
