#include "cli/exit_code.h"

namespace tarvo {

const std::vector<ExitCodeMeaning>& ExitCodeTable() {
    static const std::vector<ExitCodeMeaning> table{
        {ExitCode::Success, "every command succeeded"},
        {ExitCode::Internal, "internal error: a fault in tarvo-cli itself (please report it)"},
        {ExitCode::Usage, "usage error: bad or missing arguments, nothing was run"},
        {ExitCode::File,
         "file error: a file could not be opened, read, parsed or written, does not fit the "
         "device, there is nothing to program, or an output could not be written"},
        {ExitCode::Port, "the serial port could not be opened"},
        {ExitCode::NoResponse, "no response from the target"},
        {ExitCode::CommunicationError, "communication error: a wrong byte or checksum"},
        {ExitCode::SecurityRefused, "the target refused the security code"},
        {ExitCode::NotBlank, "the target is not blank"},
        {ExitCode::VerifyMismatch, "verify mismatch"},
        {ExitCode::ProgramError,
         "program error: a block was not programmed, or the verify after program found a "
         "byte that differs"},
        {ExitCode::Stopped, "stopped by the user (Ctrl-C, SIGTERM or SIGHUP)"},
    };
    return table;
}

ExitCode ExitCodeFor(RunResult result) {
    switch (result) {
        case RunResult::Success:
            return ExitCode::Success;
        case RunResult::NoResponse:
            return ExitCode::NoResponse;
        case RunResult::UserStopped:
            return ExitCode::Stopped;
        case RunResult::SecurityRefused:
            return ExitCode::SecurityRefused;
        case RunResult::NotBlank:
            return ExitCode::NotBlank;
        case RunResult::VerifyMismatch:
            return ExitCode::VerifyMismatch;
        case RunResult::ProgramError:
            return ExitCode::ProgramError;
        case RunResult::FileError:
            return ExitCode::File;
        case RunResult::Ignored:
            // Nothing else runs while a command does, so a run that was ignored is a fault of
            // the job runner itself.
            return ExitCode::Internal;
        case RunResult::CommunicationError:
            break;
    }
    return ExitCode::CommunicationError;
}

}  // namespace tarvo
