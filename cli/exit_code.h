#pragma once
// The exit codes of tarvo-cli. Each failure a script may want to act on has its own code, so a
// production line can tell "put the next chip in" (not blank) from "check the cable" (no
// response) without reading the texts.

#include <string_view>
#include <vector>

#include "operations/operations.h"

namespace tarvo {

enum class ExitCode : int {
    Success = 0,
    Internal = 1,            // a fault in tarvo-cli itself
    Usage = 2,               // bad arguments: nothing was run
    File = 3,                // a file could not be opened, read, parsed or written
    Port = 4,                // the serial port could not be opened
    NoResponse = 5,          // "Device Not Response"
    CommunicationError = 6,  // "Communication Error!"
    SecurityRefused = 7,     // the chip refused the security code
    NotBlank = 8,            // "Device Not Blank Address : $...."
    VerifyMismatch = 9,      // "Verify Error Address : $...."
    ProgramError = 10,       // "Program Error Address : $...."
    Stopped = 130,           // Ctrl-C, SIGTERM or SIGHUP: the shell's own code for an interrupt
};

struct ExitCodeMeaning {
    ExitCode code;
    std::string_view meaning;
};

// Every code with a short meaning, in ascending order, for --help and the README.
const std::vector<ExitCodeMeaning>& ExitCodeTable();

// The code for how an operation ended. Ignored cannot happen in a job (nothing else runs
// while a command does): it is an internal error, never success.
ExitCode ExitCodeFor(RunResult result);

inline int ToInt(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace tarvo
