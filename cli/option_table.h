#pragma once
// tarvo-cli's options, once: the table the parser looks names up in and the help text lists.

#include <span>
#include <string>
#include <string_view>

namespace tarvo {

enum class OptionId {
    Port,
    ListPorts,
    Device,
    Security,
    SecurityFile,
    Force,
    Trace,
    Report,
    SimImage,
    SimSecurity,
    SimFault,
    Realtime,
    Pipeline,
    Quiet,
    Verbose,
    Help,
    Version,
};

struct OptionSpec {
    OptionId id;
    std::string_view shortName;  // "-f", or empty
    std::string_view longName;   // "--force"
    std::string_view valueName;  // "FILE" for an option that takes a value; empty for a flag
    std::string_view help;       // its lines in --help, each ending in '\n'
    bool repeatable = false;     // may be given more than once (each adds one)
};

// In the order --help lists them.
std::span<const OptionSpec> CliOptionTable();

// The entry whose short or long name is `name`, or null.
const OptionSpec* FindCliOption(std::string_view name);

// The "Options:" lines of --help, from the table; the fault grammar follows --sim-fault's lines.
std::string OptionsHelpText();

}  // namespace tarvo
