#include "cli/job_runner.h"

#include <cerrno>
#include <cstring>

#include "image/dump_character.h"
#include "image/hex_dump.h"
#include "image/s19_reader.h"
#include "image/s19_writer.h"
#include "link/run_frame.h"
#include "operations/operations.h"

namespace tarvo {

namespace {

// Program and Verify work from the file exactly when one is loaded, as in the window. The
// operation reads the file itself at its start, so loading here is only naming it: a file
// that has vanished since the check then fails the operation instead of letting it fall back
// to the image.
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

ExitCode ReadCommand(Session& session, TextPanel& panel, const std::string& file) {
    const ExitCode code = ExitCodeFor(ReadDeviceClick(session));
    if (code != ExitCode::Success || file.empty()) {
        return code;
    }
    if (!SaveS19File(session.state, panel, file)) {
        panel.error("read: " + file + " not written");
        return ExitCode::File;
    }
    panel.info("Saved " + file);
    return ExitCode::Success;
}

ExitCode RunCommand(const JobCommand& command, Session& session, TextPanel& panel,
                    std::ostream& dumpOut) {
    switch (command.kind) {
        case CommandKind::Erase:
            return ExitCodeFor(EraseDeviceClick(session));
        case CommandKind::Blank:
            return ExitCodeFor(BlankDeviceClick(session));
        case CommandKind::Program:
            UseFile(session, panel, command.file);
            return ExitCodeFor(ProgramDeviceClick(session));
        case CommandKind::Verify:
            UseFile(session, panel, command.file);
            return ExitCodeFor(VerifyDeviceClick(session));
        case CommandKind::Read:
            return ReadCommand(session, panel, command.file);
        case CommandKind::Dump:
            panel.endProgress();
            for (const std::string& line : HexDumpLines(session.state)) {
                dumpOut << DumpLineUtf8(line) << '\n';
            }
            dumpOut.flush();
            if (!dumpOut) {
                panel.error(std::string("dump: standard output cannot be written: ") +
                            std::strerror(errno));
                return ExitCode::File;
            }
            return ExitCode::Success;
    }
    return ExitCode::Usage;
}

}  // namespace

ExitCode RunCommands(const std::vector<JobCommand>& commands, Session& session, TextPanel& panel,
                     std::ostream& dumpOut, const std::function<bool()>& stopPressed,
                     const OutputCheck& outputFailure) {
    for (const JobCommand& command : commands) {
        if (stopPressed()) {
            panel.setStatus(kUserStopText);
            return ExitCode::Stopped;
        }
        panel.detail(std::string("== ") + CommandName(command.kind) +
                     (command.file.empty() ? "" : " " + command.file));
        const ExitCode code = RunCommand(command, session, panel, dumpOut);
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
