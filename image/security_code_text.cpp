#include "image/security_code_text.h"

#include <string>

#include "image/hex_text.h"

namespace tarvo {
namespace {

constexpr std::size_t kCodeDigits = 16;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '-';
}

}  // namespace

std::optional<SecurityBytes> ParseSecurityCodeText(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (IsSeparator(c)) {
            continue;
        }
        if (!IsHexDigit(c) || digits.size() == kCodeDigits) {
            return std::nullopt;
        }
        digits += c;
    }
    if (digits.size() != kCodeDigits) {
        return std::nullopt;
    }
    SecurityBytes code{};
    for (std::size_t k = 0; k < code.size(); ++k) {
        code[k] = HexStr2ToByte(std::string_view(digits).substr(2 * k, 2));
    }
    return code;
}

std::string FileNameAsShown(const std::string& name) {
    if (ParseSecurityCodeText(name)) {
        return "(a name that looks like a security code, not shown)";
    }
    return name;
}

}  // namespace tarvo
