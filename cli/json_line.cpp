#include "cli/json_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tarvo {

namespace {

// The length of the UTF-8 sequence that begins at `at`, or 0 when the bytes there are none
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a value
// past U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range, narrowed where the lead demands
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t sequence = Utf8SequenceAt(text, at);
        char escaped[8];
        if (sequence == 0) {
            std::snprintf(escaped, sizeof escaped, "\\\\x%02X", byte);
            quoted += escaped;
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted.append(text, at, sequence);
        }
        at += sequence;
    }
    return quoted + "\"";
}

JsonLine& JsonLine::text(const std::string& key, std::string_view value) {
    fields_[key] = JsonString(value);
    return *this;
}

JsonLine& JsonLine::number(const std::string& key, long long value) {
    fields_[key] = std::to_string(value);
    return *this;
}

JsonLine& JsonLine::number(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        fields_[key] = "null";  // JSON has no infinity
        return *this;
    }
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    fields_[key] = error == std::errc{} ? std::string(digits, end) : std::string("null");
    return *this;
}

JsonLine& JsonLine::boolean(const std::string& key, bool value) {
    fields_[key] = value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::texts(const std::string& key, const std::vector<std::string>& values) {
    std::string array = "[";
    for (const std::string& value : values) {
        if (array.size() > 1) {
            array += ',';
        }
        array += JsonString(value);
    }
    fields_[key] = array + "]";
    return *this;
}

std::string JsonLine::str() const {
    std::string line = "{";
    for (const auto& [key, value] : fields_) {
        if (line.size() > 1) {
            line += ',';
        }
        line += JsonString(key);
        line += ':';
        line += value;
    }
    return line + "}";
}

}  // namespace tarvo
