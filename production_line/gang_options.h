#pragma once
// The production-line options of tarvo-cli: several ports at once (--port repeated, --ports
// A,B,...), the board log (--log), serial numbers (--serial, --serial-state) and --repeat.
// They are taken out of the arguments before the rest is parsed as a one-port job, so every
// other option keeps its own rules; which options there are, and which take a value, the one
// option table (cli/option_table.h) says.

#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct GangArguments {
    std::vector<std::string> ports;  // in the order given
    bool portList = false;           // --ports was given, even naming one port
    std::string logPath;
    std::string serialText;  // ADDR:START[:STEP[:BYTES]], checked against the device later
    std::string serialStatePath;
    bool repeat = false;
    // Everything else, with the first port given back as one --port: a job for one target.
    std::vector<std::string> targetArgs;
};

struct GangParse {
    std::optional<GangArguments> arguments;
    std::string error;  // a usage error when there are no arguments
};

// True when the parsed `args` ask for more than one port or for any production-line option;
// such a job runs through RunGangProgram, every other through RunCliProgram.
bool IsGangJob(const std::vector<std::string>& args);

GangParse ParseGangArguments(const std::vector<std::string>& args);

}  // namespace tarvo
