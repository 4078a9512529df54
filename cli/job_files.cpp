#include "cli/job_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/failure_hints.h"
#include "cli/file_content_check.h"
#include "cli/image_output_format.h"
#include "cli/job_file_rules.h"
#include "cli/security_code_text.h"
#include "cli/sim_image_file.h"
#include "cli/stop_signal.h"
#include "cli/temporary_image_file.h"
#include "formats/image_file_name.h"
#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "operations/device_ranges.h"
#include "operations/image_file_check.h"
#include "operations/program_file_blocks.h"

namespace tarvo {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSpansShown = 8;

std::string WhyNotReadable(const std::string& path) {
    if (auto why = WhyNotReplaceable(path)) {
        return *why;  // a folder, a pipe, a device: the reader does not open them
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    return "cannot be read";
}

std::string SpansText(const LeftOutBytes& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.spans.size() && i < kSpansShown; ++i) {
        const AddressSpan& span = bytes.spans[i];
        text += (text.empty() ? "$" : ",$") + HexWordToStr4(span.first);
        if (span.last != span.first) {
            text += "..$" + HexWordToStr4(span.last);
        }
    }
    if (bytes.spanCount > kSpansShown) {
        text += " and " + std::to_string(bytes.spanCount - kSpansShown) + " more ranges";
    }
    return text;
}

// The whole file read with the rules of the Program and Verify file walks, so what would stop
// them half-way stops the job before it starts; its records are kept for the run. What lies
// outside the device's ranges comes back in `leftOut`.
bool CheckInputFile(CommandKind kind, const std::string& path, const CurrentDevice& device,
                    TextPanel& panel, KeptRecords& records, LeftOutBytes& leftOut,
                    LeftOutBytes& overlapping) {
    const std::string what = CommandName(kind);
    std::string name = ShownFileName(path);
    // Standard input is read whole and checked as a file of its own; a raw binary is checked
    // without its padding (temporary_image_file.h).
    std::string readerName = path;
    ReadOutcome outcome = ReadOutcome::Failed;
    std::string error;
    const std::optional<TemporaryImageFile> input =
        IsStandardInputName(path)
            ? TemporaryImageFile::FromStandardInput(path, StopSignal::wakeFd(), outcome, error)
            : std::nullopt;
    if (IsStandardInputName(path)) {
        name = "standard input";
        if (!input) {
            panel.error(what + ": " + kOpenFileError + " " + name + ": " +
                        (outcome == ReadOutcome::Stopped ? "stopped" : error));
            return false;
        }
        readerName = input->readerName();
    }
    const std::optional<TemporaryImageFile> unpadded =
        TemporaryImageFile::BinaryWithoutPadding(readerName, device, error);
    if (!error.empty()) {
        panel.error(what + ": " + kOpenFileError + " " + name + ": " + error);
        return false;
    }
    const std::string binaryName = readerName;
    if (unpadded) {
        readerName = unpadded->readerName();
    }
    ImageFileCheck file = CheckImageFile(readerName, device, &records);
    // The library's reasons begin with the file's path; the message names it as shown.
    const std::string pathPrefix = ParseImageFileName(readerName).path + ": ";
    if (file.problem.starts_with(pathPrefix)) {
        file.problem.erase(0, pathPrefix.size());
    }
    const FileRecordCheck& check = file.walk;
    if (!check.opened) {
        if (const std::optional<std::string> why = UnreadableLoadAddress(path)) {
            panel.error(what + ": " + kOpenFileError + " " + name + ": " + *why);
            return false;
        }
        panel.error(what + ": " + kOpenFileError + " " + name + ": " +
                    (file.problem.empty() ? WhyNotReadable(ParseImageFileName(binaryName).path)
                                          : file.problem));
        return false;
    }
    if (check.formatErrorLine && !file.problem.empty()) {
        // The S19 reader's text is for S19 files: another format's error names its own.
        const ImageFormat format = FormatOfFile(ParseImageFileName(path).path);
        panel.error(what + ": " +
                    (format == ImageFormat::S19
                         ? std::string(kFormatS19Error) + " " + name + ": " + file.problem
                         : NotReadableFileText(name, format, file.problem)));
        return false;
    }
    if (check.formatErrorLine) {
        panel.error(what + ": " + kFormatS19Error + " " + name + " line " +
                    std::to_string(*check.formatErrorLine) + ": " +
                    S19FormatProblem(check.formatError));
        return false;
    }
    if (!check.keepError.empty()) {
        panel.error(what + ": cannot keep the records of " + name +
                    " for the run: " + check.keepError);
        return false;
    }
    const std::string noticeStart = what + ": " + name + ": ";
    for (std::string warning : file.warnings) {
        if (warning.starts_with(pathPrefix)) {
            warning.erase(0, pathPrefix.size());
        }
        panel.notice(noticeStart + warning);
    }
    if (file.bytesAboveAddressSpace > 0) {
        panel.notice(what + ": " + std::to_string(file.bytesAboveAddressSpace) + " bytes of " +
                     name + " lie above $FFFF and are left out");
    }
    if (!CheckFileContent(kind, input ? name : path, check, device, panel)) {
        return false;
    }
    leftOut = check.leftOut;
    overlapping = check.overlapping;
    return true;
}

void NameBytesLeftOut(CommandKind kind, const std::string& path, const CurrentDevice& device,
                      const LeftOutBytes& leftOut, TextPanel& panel) {
    if (leftOut.count == 0) {
        return;
    }
    // Program leaves such bytes out; Verify compares every address the file names.
    const std::string fate =
        kind == CommandKind::Program ? "will not be programmed" : "are compared all the same";
    panel.notice(std::string(CommandName(kind)) + ": " + std::to_string(leftOut.count) +
                 " bytes of " + ShownFileName(path) + " lie outside the " + device.DeviceName +
                 " flash and vector ranges (" + RangesText(device) + ") and " + fate + ": " +
                 SpansText(leftOut));
}

bool CheckOutputFile(const std::string& path, bool force, TextPanel& panel) {
    std::error_code error;
    const fs::path file(path);
    const std::string name = ShownFileName(path);
    if (auto why = WhyNotReplaceable(path)) {
        panel.error("read: cannot write " + name + ": " + *why);
        return false;
    }
    if (fs::exists(file, error) && !force) {
        panel.error("read: " + name + " exists; give --force to replace it");
        return false;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) {
        panel.error("read: cannot write " + name + ": the folder " + folder.string() +
                    " does not exist");
        return false;
    }
    if (::access(folder.string().c_str(), W_OK) != 0) {
        panel.error("read: cannot write " + name + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::vector<NamedFile> FilesOfTheJob(const CliOptions& options) {
    std::vector<NamedFile> files;
    for (const JobCommand& command : options.commands) {
        if (!command.file.empty()) {
            files.push_back(
                {std::string("the file of ") + CommandName(command.kind), command.file});
        }
    }
    if (!options.securityFile.empty() && options.securityFile != "-") {
        files.push_back({"the --security-file", options.securityFile});
    }
    if (!options.simImage.empty()) {
        files.push_back({"the --sim-image", options.simImage});
    }
    return files;
}

// The trace is written from the first byte on, and the diagnosis report once the check is
// over: neither may land on a file the job reads or writes (it would destroy an input before
// it is read, or be overwritten by an output), nor on each other.
bool CheckRecordFile(const std::string& option, const std::string& path, const char* what,
                     std::vector<NamedFile> others, const CliOptions& options, TextPanel& panel) {
    if (path.empty()) {
        return true;
    }
    const std::string name = ShownFileName(path);
    if (IsAnotherFileOfTheJob(option, path, what, std::move(others), options, panel)) {
        return false;
    }
    if (auto why = WhyNotReplaceable(path)) {
        panel.error(option + ": cannot write " + name + ": " + *why);
        return false;
    }
    std::error_code error;
    if (fs::exists(path, error) && !options.force) {
        panel.error(option + ": " + name + " exists; give --force to replace it");
        return false;
    }
    return true;
}

bool CheckTraceFile(const CliOptions& options, TextPanel& panel) {
    return CheckRecordFile("--trace", options.tracePath, "trace",
                           {{"the --report file", options.reportPath}}, options, panel) &&
           CheckRecordFile("--report", options.reportPath, "report", {}, options, panel);
}

bool ReadSimImage(const CliOptions& options, CheckedJobFiles& checked, TextPanel& panel) {
    if (options.simImage.empty()) {
        return true;
    }
    std::string error;
    checked.simImage = ReadSimImageFile(options.simImage, error);
    if (!checked.simImage) {
        panel.error("--sim-image: " + error);
        return false;
    }
    return true;
}

}  // namespace

bool IsAnotherFileOfTheJob(const std::string& option, const std::string& path, const char* what,
                           std::vector<NamedFile> others, const CliOptions& options,
                           TextPanel& panel) {
    const std::vector<NamedFile> ofTheJob = FilesOfTheJob(options);
    others.insert(others.end(), ofTheJob.begin(), ofTheJob.end());
    for (const NamedFile& file : others) {
        if (!file.path.empty() && SameFile(path, file.path)) {
            std::string refusal = option;
            refusal += ": " + ShownFileName(path) + " is " + file.role + "; the ";
            refusal += what;
            refusal += " never writes over a file of the job";
            panel.error(refusal);
            return true;
        }
    }
    return false;
}

std::optional<CheckedJobFiles> CheckJobFiles(const CliOptions& options, const CurrentDevice& device,
                                             TextPanel& panel, ExitCode& failure) {
    failure = ExitCode::File;
    if (!CheckTraceFile(options, panel)) {
        return std::nullopt;
    }
    CheckedJobFiles checked;
    if (!options.securityFile.empty()) {
        std::string error;
        bool stopped = false;
        checked.securityFileCode =
            ReadSecurityFile(options.securityFile, error, StopSignal::wakeFd(), &stopped);
        if (!checked.securityFileCode) {
            panel.error("--security-file: " + error);
            failure = stopped ? ExitCode::Stopped : ExitCode::File;
            return std::nullopt;
        }
    }
    if (!ReadSimImage(options, checked, panel)) {
        return std::nullopt;
    }
    // A file that an earlier read of the same job writes does not exist yet, or not as it will
    // be; its program or verify reads it when it runs.
    std::map<std::string, LeftOutBytes> leftOut;
    std::map<std::string, LeftOutBytes> overlapping;
    bool imageRead = false;  // a read before a program of the image gives it its data
    for (std::size_t index = 0; index < options.commands.size(); ++index) {
        const JobCommand& command = options.commands[index];
        imageRead = imageRead || command.kind == CommandKind::Read;
        if (command.kind == CommandKind::Program && command.file.empty() && !imageRead) {
            panel.error(NothingToProgramText(device));
            return std::nullopt;
        }
        if (command.file.empty()) {
            continue;
        }
        bool ok = true;
        const bool writtenEarlier = WrittenByEarlierRead(options.commands, index);
        if (command.kind == CommandKind::Read) {
            if (writtenEarlier) {
                ok = options.force;
                if (!ok) {
                    panel.error("read: " + ShownFileName(command.file) +
                                " is written twice in this job; give --force to allow it");
                }
            } else if (command.file != kStandardStreamName) {
                ok = CheckOutputFile(command.file, options.force, panel);
            }
            // What read writes is told by its file's name, never guessed.
            if (ok && !ImageOutputFormatOfName(command.file)) {
                panel.error(UnclearImageOutputFormatText(command.file));
                failure = ExitCode::Usage;
                return std::nullopt;
            }
        } else if (!writtenEarlier) {
            // A file named twice (program FILE verify FILE) is read once: both run what was
            // checked.
            if (!checked.records.contains(command.file)) {
                auto records = std::make_shared<KeptRecords>();
                ok = CheckInputFile(command.kind, command.file, device, panel, *records,
                                    leftOut[command.file], overlapping[command.file]);
                checked.records.emplace(command.file, std::move(records));
            }
            ok = ok && CheckBytesOutside(command.kind, command.file, leftOut[command.file], device,
                                         options.skipBytesOutside, panel);
            if (ok) {
                NameBytesLeftOut(command.kind, command.file, device, leftOut[command.file], panel);
                NameOverlappingAddresses(command.kind, command.file, overlapping[command.file],
                                         panel);
            }
        }
        if (!ok) {
            // Ctrl-C while standard input was read stops the job as it would a run.
            failure = StopSignal::raised() ? ExitCode::Stopped : ExitCode::File;
            return std::nullopt;
        }
    }
    return checked;
}

bool WrittenByEarlierRead(const std::vector<JobCommand>& commands, std::size_t index) {
    const JobCommand& command = commands[index];
    // "-" is standard output for a read and standard input for a program or verify: never a
    // file that one writes and the other reads.
    if (command.file.empty() || IsStandardInputName(command.file)) {
        return false;
    }
    // A read writes the name as given; program and verify read the path before a load address.
    const std::string path =
        command.kind == CommandKind::Read ? command.file : ParseImageFileName(command.file).path;
    for (std::size_t i = 0; i < index; ++i) {
        const JobCommand& earlier = commands[i];
        if (earlier.kind == CommandKind::Read && !earlier.file.empty() &&
            SameFile(earlier.file, path)) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvo
