#pragma once
// tarvo-cli's options, once: the table the parser looks names up in and the help text lists.

#include <span>
#include <string>
#include <string_view>

#include "arguments/option_table.h"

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
    Session,
    Quiet,
    Verbose,
    Help,
    Version,
};

using OptionSpec = OptionEntry<OptionId>;

// In the order --help lists them.
std::span<const OptionSpec> CliOptionTable();

// The entry whose short or long name is `name`, or null.
const OptionSpec* FindCliOption(std::string_view name);

// The "Options:" lines of --help, from the table; the fault grammar follows --sim-fault's lines.
std::string OptionsHelpText();

}  // namespace tarvo
