#include "cli/security_code_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "image/hex_text.h"

namespace tarvo {

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '-';
}

std::string WithoutCommentLines(std::istream& in) {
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

std::optional<SecurityBytes> ParseSecurityCodeText(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (IsSeparator(c)) {
            continue;
        }
        if (!HEX(c) || digits.size() == 16) {
            return std::nullopt;
        }
        digits += c;
    }
    if (digits.size() != 16) {
        return std::nullopt;
    }
    SecurityBytes code{};
    for (std::size_t k = 0; k < code.size(); ++k) {
        code[k] = HexStr2ToByte(std::string_view(digits).substr(2 * k, 2));
    }
    return code;
}

std::optional<SecurityBytes> ReadSecurityFile(const std::string& path, std::string& error) {
    std::string text;
    if (path == "-") {
        text = WithoutCommentLines(std::cin);
    } else {
        std::ifstream file(path);
        if (!file) {
            error = "cannot open security file " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        text = WithoutCommentLines(file);
        if (file.bad()) {
            error = "cannot read security file " + path;
            return std::nullopt;
        }
    }
    auto code = ParseSecurityCodeText(text);
    if (!code) {
        error = "security file " + (path == "-" ? std::string("(standard input)") : path) +
                " does not hold 16 hex digits";
    }
    return code;
}

}  // namespace tarvo
