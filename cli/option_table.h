#pragma once
// tarvo-cli's options, once: the table both parsers (the one-port job's and the production
// line's) look names up in, the help text lists, and the man page and the completion are
// checked against.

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
    LineSpeed,
    NoVerify,
    Outside,
    Quiet,
    Verbose,
    Json,
    Help,
    Version,
    // The production line's: after every one-port option, in the order its help lists them.
    Ports,
    Log,
    Serial,
    SerialState,
    Repeat,
};

using OptionSpec = OptionEntry<OptionId>;

// In the order --help lists them.
std::span<const OptionSpec> CliOptionTable();

// The entry whose short or long name is `name`, or null.
const OptionSpec* FindCliOption(std::string_view name);

// Whether the production line takes the option out before the rest is parsed as a one-port
// job (--port belongs to both).
bool IsProductionLineOption(OptionId id);

// The "Options:" lines of --help, from the table; the fault grammar follows --sim-fault's lines.
std::string OptionsHelpText();

// The "Production line:" lines of --help: --port given again, then the production line's
// options.
std::string ProductionLineHelpText();

}  // namespace tarvo
