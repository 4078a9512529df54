#include "cli/job_runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/failure_hints.h"
#include "cli/file_content_check.h"
#include "cli/image_output_format.h"
#include "cli/job_files.h"
#include "cli/job_record.h"
#include "cli/programmed_records.h"
#include "cli/read_output.h"
#include "formats/image_file.h"
#include "image/dump_character.h"
#include "image/hex_dump.h"
#include "image/s19_reader.h"
#include "image/s19_writer.h"
#include "link/byte_link.h"
#include "operations/operations.h"
#include "operations/run_end.h"

namespace tarvo {

namespace {

// Program and Verify work from the file exactly when one is loaded, as in the window; loading
// here is only naming it. A checked file runs on the records its check kept; one the job wrote
// is read at the operation's start, and if it has vanished by then the operation fails
// instead of falling back to the image.
void UseFile(Session& session, TextPanel& panel, const std::string& file) {
    ProgramState& state = session.state;
    if (file.empty()) {
        state.FileLoaded = false;
        state.FilePath.clear();
        state.FileNameText.clear();
    } else {
        state.FilePath = file;
        state.FileNameText = FileNameWithoutFolders(file);
        state.FileLoaded = true;
    }
    panel.setFileNameBox(state.FileNameText);
}

// Program or Verify, from the file's checked records when it has them.
template <typename Click>
ExitCode FileCommand(Session& session, TextPanel& panel, const std::string& file,
                     const CheckedRecords& checked, Click click) {
    UseFile(session, panel, file);
    const auto records = file.empty() ? checked.end() : checked.find(file);
    if (records != checked.end()) {
        return ExitCodeFor(click(session, *records->second));
    }
    return ExitCodeFor(click(session));
}

ExitCode ReadCommand(Session& session, TextPanel& panel, const std::string& file,
                     std::ostream& standardOutput) {
    const ExitCode code = ExitCodeFor(ReadDeviceClick(session));
    if (code != ExitCode::Success || file.empty()) {
        return code;
    }
    if (file == kStandardStreamName) {
        if (!WriteReadImage(session.state, panel, file, standardOutput)) {
            panel.error(std::string("read: standard output cannot be written: ") +
                        std::strerror(errno));
            return ExitCode::File;
        }
        return ExitCode::Success;
    }
    if (!WriteReadImage(session.state, panel, file, standardOutput)) {
        // The save's own box gives the system's reason; a file that turned up since the check
        // is kept without one.
        std::error_code error;
        const bool kept = std::filesystem::exists(file, error);
        panel.error("read: " + file + " not written" +
                    (kept ? ": it exists and is kept; give --force to replace it" : ""));
        return ExitCode::File;
    }
    panel.info("Saved " + file);
    return ExitCode::Success;
}

// The verify of what a program that succeeded has just programmed: the parts of the file's
// records inside the device's ranges, or the image's ranges. What it finds different is the
// program's failure: the chip did not take what was sent.
ExitCode VerifyAfterProgram(const JobCommand& command, const CheckedRecords& checked,
                            Session& session, TextPanel& panel) {
    panel.detail("== verify of what program programmed");
    CommandBegins(session, "verify after program");
    const auto records = command.file.empty() ? checked.end() : checked.find(command.file);
    RunResult result = RunResult::Ignored;
    if (records != checked.end()) {
        ProgrammedRecords programmed(*records->second, session.state.Device);
        result = VerifyDeviceClick(session, programmed);
    } else {
        result = VerifyDeviceClick(session);
    }
    if (result != RunResult::VerifyMismatch) {
        return ExitCodeFor(result);
    }
    const std::optional<std::string> text = ProgramErrorForVerifyError(panel.lastStatus());
    if (!text) {
        return ExitCode::VerifyMismatch;  // never: a mismatch always ends with its address
    }
    panel.setStatus(*text);
    panel.error(*text + " (the verify after program: the chip does not hold what was sent)");
    return ExitCode::ProgramError;
}

ExitCode ProgramCommand(const JobCommand& command, const CheckedRecords& checked, Session& session,
                        TextPanel& panel) {
    // An image that holds nothing (all $FF in the ranges) would "program" an erased chip.
    if (command.file.empty() && !ImageHoldsData(session.state)) {
        panel.error(NothingToProgramText(session.state.Device));
        return ExitCode::File;
    }
    const ExitCode programmed =
        FileCommand(session, panel, command.file, checked,
                    [](Session& s, auto&... records) { return ProgramDeviceClick(s, records...); });
    if (programmed != ExitCode::Success || !command.verifyAfter) {
        return programmed;
    }
    return VerifyAfterProgram(command, checked, session, panel);
}

ExitCode RunCommand(const JobCommand& command, const CheckedRecords& checked, Session& session,
                    TextPanel& panel, std::ostream& dumpOut) {
    switch (command.kind) {
        case CommandKind::Erase:
            return ExitCodeFor(EraseDeviceClick(session));
        case CommandKind::Blank:
            return ExitCodeFor(BlankDeviceClick(session));
        case CommandKind::Program:
            return ProgramCommand(command, checked, session, panel);
        case CommandKind::Verify:
            return FileCommand(
                session, panel, command.file, checked,
                [](Session& s, auto&... records) { return VerifyDeviceClick(s, records...); });
        case CommandKind::Read:
            return ReadCommand(session, panel, command.file, dumpOut);
        case CommandKind::Dump:
            panel.endProgress();
            for (const std::string& line : HexDumpLines(session.state)) {
                if (!(dumpOut << DumpLineAscii(line) << '\n')) {
                    break;
                }
            }
            dumpOut.flush();
            // A reader that has seen enough (`dump | head`) closes the pipe: that ends the dump
            // as it asked, not as a failure of ours.
            if (!dumpOut && errno == EPIPE) {
                return ExitCode::Success;
            }
            if (!dumpOut) {
                panel.error(std::string("dump: standard output cannot be written: ") +
                            std::strerror(errno));
                return ExitCode::File;
            }
            return ExitCode::Success;
        case CommandKind::Diagnose:
            break;  // a job of its own (diagnose_job.h), never among these
    }
    return ExitCode::Usage;
}

}  // namespace

ExitCode RunCommands(const std::vector<JobCommand>& commands, const CheckedRecords& checkedRecords,
                     Session& session, TextPanel& panel, std::ostream& dumpOut,
                     const std::function<bool()>& stopPressed, const OutputCheck& outputFailure,
                     const BeforeCommand& beforeCommand) {
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const JobCommand& command = commands[index];
        if (beforeCommand) {
            beforeCommand(command);
        }
        if (stopPressed()) {
            panel.setStatus(kUserStopText);
            return ExitCode::Stopped;
        }
        panel.detail(std::string("== ") + CommandName(command.kind) +
                     (command.file.empty() ? "" : " " + command.file));
        CommandBegins(session, CommandName(command.kind));
        NoteStepStart(panel, command);
        // What a read of this job wrote is read as it is now, whatever the check kept under
        // the same name before the read.
        static const CheckedRecords kNothingKept;
        const ExitCode code = RunCommand(
            command, WrittenByEarlierRead(commands, index) ? kNothingKept : checkedRecords, session,
            panel, dumpOut);
        NoteStepEnd(panel, command, ToInt(code));
        if (code != ExitCode::Success) {
            panel.endProgress();
            return code;
        }
        if (const std::optional<std::string> failure = outputFailure()) {
            panel.endProgress();
            panel.error(*failure);
            return ExitCode::File;
        }
    }
    panel.endProgress();
    return ExitCode::Success;
}

}  // namespace tarvo
