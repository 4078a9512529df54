#include "cli/failure_hints.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "formats/image_file_name.h"
#include "image/hex_text.h"

namespace tarvo {
namespace {

constexpr std::string_view kVerifyErrorText = "Verify Error Address : $";
constexpr std::string_view kNotBlankText = "Device Not Blank Address : $";

std::optional<std::uint16_t> AddressAfter(const std::string& text, std::string_view prefix) {
    if (!text.starts_with(prefix) || text.size() != prefix.size() + 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text.substr(prefix.size())) {
        const int digit =
            c >= '0' && c <= '9' ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

// What the run was doing at the status text it showed last: the power-on and security code,
// a routine's load into RAM or its run, or an operation's own step.
std::string StepOf(const std::string& status) {
    constexpr std::string_view kLoading = " Command Loading....";
    constexpr std::string_view kRunning = " Command Running....";
    const auto routine = [&status](std::string_view suffix) {
        std::string name = status.substr(0, status.size() - suffix.size());
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return name;
    };
    if (status.empty() || status == "Initial Device Waiting...." ||
        status == "Security Code Loading....") {
        return "the security code sent after power-on";
    }
    if (status.ends_with(kLoading)) {
        return "the " + routine(kLoading) + " routine being loaded into RAM";
    }
    if (status.ends_with(kRunning)) {
        return "the " + routine(kRunning) + " routine once started";
    }
    return "\"" + status + "\"";
}

}  // namespace

std::optional<std::string> ProgramErrorForVerifyError(const std::string& verifyStatus) {
    if (const auto address = AddressAfter(verifyStatus, kVerifyErrorText)) {
        return "Program Error Address : $" + HexWordToStr4(*address);
    }
    return std::nullopt;
}

std::string NoResponseHint(const std::string& stepStatus, const std::string& portText,
                           const CurrentDevice& device) {
    std::string command = "tarvo-cli --port " + portText;
    for (const StructureDevice& entry : DeviceTable) {
        if (device.DeviceName == entry.DeviceName) {
            command += std::string(" --device ") + entry.ShortName;
        }
    }
    return "no answer to " + StepOf(stepStatus) + ": run `" + command +
           " diagnose` to find out why";
}

std::optional<std::string> NotBlankHint(const std::string& notBlankStatus,
                                        const CurrentDevice& device) {
    const auto address = AddressAfter(notBlankStatus, kNotBlankText);
    if (!address || *address != device.FlashStart) {
        return std::nullopt;
    }
    for (const StructureDevice& other : DeviceTable) {
        if (*address < other.FlashStart && other.DeviceName != device.DeviceName) {
            return "is `--device` right? $" + HexWordToStr4(*address) +
                   " is the first byte of the " + device.DeviceName + "'s flash, where a " +
                   other.DeviceName + " has none (its flash begins at $" +
                   HexWordToStr4(other.FlashStart) + "): if the chip is a " + other.ShortName +
                   ", give --device " + other.ShortName;
        }
    }
    return std::nullopt;
}

std::string PortText(const PortChoice& port) {
    switch (port.kind) {
        case PortKind::ComNumber:
            return "com" + std::to_string(port.number);
        case PortKind::Simulated:
            return "sim";
        case PortKind::DevicePath:
        case PortKind::Named:
        case PortKind::None:
            break;
    }
    return port.path;
}

std::optional<std::string> UnreadableLoadAddress(const std::string& name) {
    const auto at = name.rfind('@');
    std::error_code error;
    // An address read as a number, in range or past $FFFF, is the name parser's to judge.
    const ImageFileName parsed = ParseImageFileName(name);
    if (at == std::string::npos || at == 0 || parsed.loadAddress ||
        !parsed.addressProblem.empty() || std::filesystem::exists(name, error)) {
        return std::nullopt;
    }
    const std::string path = name.substr(0, at);
    const std::string address = name.substr(at + 1);
    // "mail@home.s19" is a name with an "@" in it, not a binary file with its address.
    if (!IsBinaryName(path) && !std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    const bool hexDigits = !address.empty() && address.size() <= 4 &&
                           address.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    const std::string example = hexDigits ? address : "EC00";
    return "the load address \"" + address + "\" after \"@\" cannot be read: write it as " + path +
           "@0x" + example + " or " + path + "@$" + example + " (hex), or in decimal digits";
}

}  // namespace tarvo
