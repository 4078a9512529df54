#include "tests/cpu/sdcc_output.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace cputest {

namespace {

int hexValue(const std::string& text, std::size_t at, std::size_t digits) {
    return std::stoi(text.substr(at, digits), nullptr, 16);
}

bool isHex(const std::string& text, std::size_t digits) {
    return text.size() == digits &&
           text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

std::string formatted(const char* format, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string loadIntelHex(const std::string& path, Memory& memory) {
    std::ifstream file(path);
    if (!file) {
        return "cannot open " + path;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string where = path + ":" + std::to_string(number);
        if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0 ||
            line.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string::npos) {
            return where + ": not an Intel-HEX record";
        }
        const int count = hexValue(line, 1, 2);
        if (line.size() != 11 + 2 * static_cast<std::size_t>(count)) {
            return where + ": length does not match the byte count";
        }
        unsigned sum = 0;
        for (std::size_t at = 1; at < line.size(); at += 2) {
            sum += hexValue(line, at, 2);
        }
        if (sum % 256 != 0) {
            return where + ": checksum mismatch";
        }
        const int address = hexValue(line, 3, 4);
        const int type = hexValue(line, 7, 2);
        if (type == 0x01) {
            return "";
        }
        if (type != 0x00) {
            return where + ": unexpected record type " + std::to_string(type);
        }
        for (int i = 0; i < count; ++i) {
            memory[(address + i) & 0xFFFF] =
                static_cast<std::uint8_t>(hexValue(line, 9 + 2 * i, 2));
        }
    }
    return path + ": no end record";
}

std::map<std::string, std::uint16_t> readLinkerMap(const std::string& path) {
    // "C:   0000EF94  _program_end    arith" or "     00000200  _results   arith"
    std::map<std::string, std::uint16_t> symbols;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string value, name, module, more;
        words >> value;
        if (value == "C:") {
            words >> value;
        }
        if (words >> name >> module && !(words >> more) && isHex(value, 8) && name[0] == '_') {
            symbols[name] = static_cast<std::uint16_t>(std::stoul(value, nullptr, 16));
        }
    }
    return symbols;
}

std::optional<UcsimResult> runInUcsim(const std::string& shc08, const std::string& image,
                                      std::uint16_t stopAt, std::uint16_t first, int lines) {
    // RAM starts out random in ucsim; clear everything below the code so that the whole of it
    // can be compared. The stack checks assume a different memory layout and are switched off.
    const unsigned last = first + 16u * static_cast<unsigned>(lines) - 1;
    std::ostringstream commands;
    commands << "set option analyzer 0\\n"
             << "set error stack off\\n"
             << "set error non-classified off\\n"
             << "fill rom 0 0xebff 0\\n"
             << formatted("break 0x%04x\\n", stopAt) << "run\\n"
             << formatted("dump /h rom 0x%04x ", first) << formatted("0x%04x 16\\n", last)
             << "info registers\\n"
             << "quit\\n";
    const std::string command = "printf '" + commands.str() + "' | timeout 120 '" + shc08 +
                                "' -t HC08 -b '" + image + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    if (pclose(pipe) != 0 || output.find("Breakpoint") == std::string::npos) {
        return std::nullopt;
    }

    // Dump lines read "0x0200 5e ef af f7 ..." followed by the bytes as text.
    UcsimResult result;
    std::istringstream text(output);
    std::string line;
    unsigned expected = first;
    while (std::getline(text, line)) {
        std::istringstream words(line);
        std::string address;
        words >> address;
        if (address != formatted("0x%04x", expected)) {
            continue;
        }
        std::string byte;
        for (int i = 0; i < 16 && words >> byte && isHex(byte, 2); ++i) {
            result.memory.push_back(static_cast<std::uint8_t>(hexValue(byte, 0, 2)));
        }
        expected += 16;
    }
    if (result.memory.size() != 16u * static_cast<unsigned>(lines)) {
        return std::nullopt;
    }
    // "info registers" shows "A= $09", "H= $03", "X= $f8" and "SP= $0ffd".
    const auto registerValue = [&output](const std::string& name) -> std::optional<unsigned> {
        const std::string label = name + "= $";
        for (std::size_t at = output.find(label); at != std::string::npos;
             at = output.find(label, at + 1)) {
            if (at == 0 || output[at - 1] == ' ' || output[at - 1] == '\n') {
                return static_cast<unsigned>(
                    std::stoul(output.substr(at + label.size(), 4), nullptr, 16));
            }
        }
        return std::nullopt;
    };
    const auto a = registerValue("A"), h = registerValue("H"), x = registerValue("X"),
               sp = registerValue("SP");
    if (!a || !h || !x || !sp) {
        return std::nullopt;
    }
    result.a = static_cast<std::uint8_t>(*a);
    result.hx = static_cast<std::uint16_t>((*h << 8) | *x);
    result.sp = static_cast<std::uint16_t>(*sp);
    return result;
}

}  // namespace cputest
