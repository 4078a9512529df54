#pragma once
// JSON as the command line writes it, one object a line: the production log's records and the
// --json lines. Plain C++, so that a build without Qt writes the same lines.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// `text` as a JSON string, quotes included. JSON holds text, not bytes: a byte that is not part
// of a UTF-8 sequence is written as the six characters \\xNN, so the line stays valid.
std::string JsonString(std::string_view text);

// One object, its keys in alphabetical order (as the lines have always come out).
class JsonLine {
public:
    JsonLine& text(const std::string& key, std::string_view value);
    JsonLine& number(const std::string& key, long long value);
    // The shortest form that reads back as `value` (4.545, 652).
    JsonLine& number(const std::string& key, double value);
    JsonLine& boolean(const std::string& key, bool value);
    JsonLine& texts(const std::string& key, const std::vector<std::string>& values);

    std::string str() const;

private:
    std::map<std::string, std::string> fields_;  // key -> its value as JSON
};

}  // namespace tarvo
