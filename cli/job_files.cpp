#include "cli/job_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "cli/security_code_text.h"
#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "operations/device_ranges.h"
#include "operations/program_file_blocks.h"

namespace tarvo {

namespace {

namespace fs = std::filesystem;

std::string WhyNotReadable(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        return "a folder, not a file";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    return "cannot be read";
}

std::string SpansText(const LeftOutBytes& bytes) {
    std::string text;
    for (const AddressSpan& span : bytes.spans) {
        text += (text.empty() ? "$" : ",$") + HexWordToStr4(span.first);
        if (span.last != span.first) {
            text += "..$" + HexWordToStr4(span.last);
        }
    }
    return text;
}

// The whole file read with the rules of the Program and Verify file walks, so what would stop
// them half-way stops the job before it starts.
bool CheckInputFile(CommandKind kind, const std::string& path, const CurrentDevice& device,
                    TextPanel& panel) {
    const std::string what = CommandName(kind);
    const S19FileCheck check = CheckS19File(path, device);
    if (!check.opened) {
        panel.error(what + ": " + kOpenFileError + " " + path + ": " + WhyNotReadable(path));
        return false;
    }
    if (check.formatErrorLine) {
        panel.error(what + ": " + kFormatS19Error + " " + path + " line " +
                    std::to_string(*check.formatErrorLine) + ": " +
                    S19FormatProblem(check.formatError));
        return false;
    }
    if (check.leftOut.count > 0) {
        // Program leaves such bytes out; Verify compares every address the file names.
        const std::string fate =
            kind == CommandKind::Program ? "will not be programmed" : "are compared all the same";
        panel.notice(what + ": " + std::to_string(check.leftOut.count) + " bytes of " + path +
                     " lie outside the " + device.DeviceName + " flash and vector ranges (" +
                     RangesText(device) + ") and " + fate + ": " + SpansText(check.leftOut));
    }
    return true;
}

bool CheckOutputFile(const std::string& path, bool force, TextPanel& panel) {
    std::error_code error;
    const fs::path file(path);
    if (fs::is_directory(file, error)) {
        panel.error("read: cannot write " + path + ": it is a folder");
        return false;
    }
    if (fs::exists(file, error) && !force) {
        panel.error("read: " + path + " exists; give --force to replace it");
        return false;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) {
        panel.error("read: cannot write " + path + ": the folder " + folder.string() +
                    " does not exist");
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        panel.error("read: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

std::optional<CheckedJobFiles> CheckJobFiles(const CliOptions& options, const CurrentDevice& device,
                                             TextPanel& panel) {
    CheckedJobFiles checked;
    if (!options.securityFile.empty()) {
        std::string error;
        checked.securityFileCode = ReadSecurityFile(options.securityFile, error);
        if (!checked.securityFileCode) {
            panel.error("--security-file: " + error);
            return std::nullopt;
        }
    }
    // A file that an earlier read of the same job writes does not exist yet; its program or
    // verify reads it when it runs.
    std::set<std::string> writtenByJob;
    for (const JobCommand& command : options.commands) {
        if (command.file.empty()) {
            continue;
        }
        bool ok = true;
        if (command.kind == CommandKind::Read) {
            if (writtenByJob.contains(command.file)) {
                ok = options.force;
                if (!ok) {
                    panel.error("read: " + command.file +
                                " is written twice in this job; give --force to allow it");
                }
            } else {
                ok = CheckOutputFile(command.file, options.force, panel);
            }
            writtenByJob.insert(command.file);
        } else if (!writtenByJob.contains(command.file)) {
            ok = CheckInputFile(command.kind, command.file, device, panel);
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    return checked;
}

}  // namespace tarvo
