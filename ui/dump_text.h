#pragma once
// Turns a hex dump line, whose character column holds the raw bytes, into text for the
// viewer: one visible character per byte.

#include <QChar>
#include <QString>
#include <cstdint>
#include <string>

namespace tarvo {

// Each byte as image/dump_character.h says.
QString DumpLineText(const std::string& line);

}  // namespace tarvo
