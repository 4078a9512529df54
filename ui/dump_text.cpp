#include "ui/dump_text.h"

#include "image/dump_character.h"

namespace tarvo {

QString DumpLineText(const std::string& line) {
    QString text;
    text.reserve(static_cast<qsizetype>(line.size()));
    for (char c : line) {
        text.append(DumpCharacter(static_cast<std::uint8_t>(c)));
    }
    return text;
}

}  // namespace tarvo
