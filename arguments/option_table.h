#pragma once
// A program's options as one table: the names its parser looks up and the lines its help
// lists. Each program keeps its own table, its own error texts and what an option does.

#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace tarvo {

template <typename Id>
struct OptionEntry {
    Id id;
    std::string_view shortName;    // "-f", or empty
    std::string_view longName;     // "--force"
    std::string_view valueName;    // "FILE" for an option that takes a value; empty for a flag
    std::string_view help;         // its lines in the help, each ending in '\n'; empty: not listed
    bool repeatable = false;       // may be given more than once (each adds one)
    bool valueOnlyInline = false;  // "--simulate[=CHIP]": the value is optional, after '=' only

    bool takesValue() const { return !valueName.empty(); }
};

// The entry of `table` (a range of OptionEntry) whose short or long name is `name`, or null.
template <typename Table>
auto FindOption(const Table& table, std::string_view name) -> decltype(&*std::begin(table)) {
    for (const auto& option : table) {
        if (name == option.longName || (!option.shortName.empty() && name == option.shortName)) {
            return &option;
        }
    }
    return nullptr;
}

// Remembers the options given so far, for a program whose options that take one value may be
// given once: a second --device would otherwise win in silence over the first.
class GivenOptions {
public:
    // False when `name` was given before and its option is not repeatable.
    template <typename Id>
    bool firstTime(std::string_view name, const OptionEntry<Id>& option) {
        return option.repeatable || given_.insert(std::string(name)).second;
    }

private:
    std::set<std::string> given_;
};

struct HelpLayout {
    std::size_t column;   // where the help text starts; a longer name column pushes it on
    bool showValueNames;  // "  --port PORT" rather than "  --port"
    // A name column that reaches the column stands on a line of its own instead, and the help
    // starts at the column on the next.
    bool longNamesAlone = false;
};

// One option's lines: "  -f, --force" padded to the column, the first help line, then the rest
// indented to the column.
struct OptionNames {
    std::string_view shortName;
    std::string_view longName;
    std::string_view valueName;
    bool valueOnlyInline;
};
std::string OptionHelpLines(OptionNames names, std::string_view help, HelpLayout layout);

// `lines` with `indent` before each of them.
std::string IndentedLines(std::string_view lines, std::string_view indent);

// The listed options' lines in the table's order; `after(id)` adds what follows an option's own
// lines.
template <typename Table, typename After>
std::string OptionsHelpLines(const Table& table, HelpLayout layout, After after) {
    std::string text;
    for (const auto& option : table) {
        if (option.help.empty()) {
            continue;
        }
        text += OptionHelpLines(
            {option.shortName, option.longName, option.valueName, option.valueOnlyInline},
            option.help, layout);
        text += after(option.id);
    }
    return text;
}

template <typename Table>
std::string OptionsHelpLines(const Table& table, HelpLayout layout) {
    return OptionsHelpLines(table, layout, [](auto) { return std::string(); });
}

}  // namespace tarvo
