#include "cli/security_code_text.h"

#include <unistd.h>

#include <sstream>

#include "cli/job_file_rules.h"

namespace tarvo {

namespace {

std::string WithoutCommentLines(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '#') {
            continue;
        }
        kept += line;
        kept += '\n';
    }
    return kept;
}

}  // namespace

std::optional<SecurityBytes> ReadSecurityFile(const std::string& path, std::string& error,
                                              int stopFd, bool* stopped) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("(standard input)") : ShownFileName(path);
    std::string text;
    std::string why;
    const ReadOutcome outcome = standardInput
                                    ? ReadStream(STDIN_FILENO, kSecurityFileCap, stopFd, text, why)
                                    : ReadRegularFile(path, kSecurityFileCap, text, why);
    if (outcome == ReadOutcome::Stopped) {
        if (stopped != nullptr) {
            *stopped = true;
        }
        error = "stopped while reading the security code from " + name;
        return std::nullopt;
    }
    if (outcome == ReadOutcome::Failed) {
        error = "cannot read security file " + name + ": " + why;
        return std::nullopt;
    }
    auto code = ParseSecurityCodeText(WithoutCommentLines(text));
    if (!code) {
        error = "security file " + name + " does not hold 16 hex digits";
    }
    return code;
}

}  // namespace tarvo
