#include "arguments/option_table.h"

#include <algorithm>

namespace tarvo {
namespace {

// "  -f, --force", "  --port PORT", "  --simulate[=CHIP]"
std::string NameColumn(const OptionNames& names, bool showValueName) {
    std::string column = "  ";
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a chain of
    // operator+ (-Wrestrict).
    if (!names.shortName.empty()) {
        column += names.shortName;
        column += ", ";
    }
    column += names.longName;
    if (showValueName && !names.valueName.empty()) {
        column += names.valueOnlyInline ? "[=" : " ";
        column += names.valueName;
        if (names.valueOnlyInline) {
            column += ']';
        }
    }
    return column;
}

}  // namespace

std::string IndentedLines(std::string_view lines, std::string_view indent) {
    std::string text;
    bool atLineStart = true;
    for (char c : lines) {
        if (atLineStart) {
            text += indent;
        }
        text += c;
        atLineStart = c == '\n';
    }
    return text;
}

std::string OptionHelpLines(OptionNames names, std::string_view help, HelpLayout layout) {
    std::string text = NameColumn(names, layout.showValueNames);
    if (layout.longNamesAlone && text.size() + 2 > layout.column) {
        text += '\n';
        text += std::string(layout.column, ' ');
    } else {
        text.resize(std::max(layout.column, text.size() + 2), ' ');
    }
    const std::size_t firstEnd = help.find('\n') + 1;
    text += help.substr(0, firstEnd);
    text += IndentedLines(help.substr(firstEnd), std::string(layout.column, ' '));
    return text;
}

}  // namespace tarvo
