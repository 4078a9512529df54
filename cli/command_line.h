#pragma once
// The command line of tarvo-cli: options and the commands of one job, parsed and checked for
// consistency. Nothing here opens a file or a port; that happens when the job runs.

#include <optional>
#include <string>
#include <vector>

#include "image/program_state.h"
#include "link/line_speed.h"

namespace tarvo {

enum class CommandKind { Erase, Blank, Program, Verify, Read, Dump, Diagnose };

struct JobCommand {
    CommandKind kind = CommandKind::Erase;
    std::string file;  // program, verify and read only; empty: work with the image
    // Program only: verified once it has programmed (all but --no-verify).
    bool verifyAfter = false;
};

enum class PortKind {
    None,
    ComNumber,   // com1..com4
    DevicePath,  // /dev/ttyUSB0 and the like
    Named,       // ttyUSB0 as --list-ports shows it, or serial:SN, found when the job runs
    Simulated,   // the built-in simulated chip
};

// None: no --port given; a job that needs a target then takes the only port there is
// (automatic_port.h).
struct PortChoice {
    PortKind kind = PortKind::None;
    int number = 0;    // 1..4 for ComNumber
    std::string path;  // for DevicePath; the name or serial:SN for Named
};

enum class Verbosity { Quiet, Normal, Verbose };

struct CliOptions {
    std::vector<JobCommand> commands;
    PortChoice port;
    std::optional<int> deviceIndex;  // into DeviceTable

    // As on the window, "Load From Buffer" unless chosen otherwise.
    SecurityOption securityOption = SecurityOption::LoadFromBuffer;
    std::optional<SecurityBytes> userSecurityCode;  // --security HEX16
    std::string securityFile;                       // --security-file, read when the job starts

    std::string simImage;                      // --sim-image
    std::optional<SecurityBytes> simSecurity;  // --sim-security
    std::vector<std::string> simFaults;        // --sim-fault, each checked as it is parsed
    bool realtime = false;                     // --realtime
    bool pipeline = false;                     // --pipeline: routine requests in bursts
    bool session = false;                      // --session: the whole job in one power cycle
    // --line-speed, with --session only, where it is auto unless given.
    std::optional<LineSpeedChoice> lineSpeed;
    bool noVerify = false;          // --no-verify: program without its verify
    bool skipBytesOutside = false;  // --outside skip: program the rest of the file

    std::string tracePath;
    std::string reportPath;  // --report, with diagnose
    bool force = false;
    Verbosity verbosity = Verbosity::Normal;
    bool json = false;  // --json: JSON lines on standard output, the text on standard error
    bool help = false;
    bool version = false;
    bool listPorts = false;  // --list-ports
};

struct ParseOutcome {
    std::optional<CliOptions> options;
    std::string error;  // a usage error when there are no options; never quotes a security code
};

// `args` without the program name. Options may stand before, between or after the commands;
// "--" ends the options. A command's file is the next argument when that is not a command
// word (name a file called "verify" as "./verify").
ParseOutcome ParseCommandLine(const std::vector<std::string>& args);

bool NeedsTarget(CommandKind kind);
const char* CommandName(CommandKind kind);

}  // namespace tarvo
