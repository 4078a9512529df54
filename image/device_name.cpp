#include "image/device_name.h"

#include <algorithm>
#include <cctype>

#include "image/device_table.h"

namespace tarvo {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::optional<int> ParseDeviceName(std::string_view name) {
    std::string shortName = Lower(name);
    for (std::string_view prefix : {"mc68hc908", "68hc908"}) {
        if (shortName.starts_with(prefix)) {
            shortName.erase(0, prefix.size());
            break;
        }
    }
    for (std::size_t index = 0; index < DeviceTable.size(); ++index) {
        if (shortName == Lower(DeviceTable[index].ShortName)) {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}

std::string DeviceShortNamesText() {
    std::string text;
    for (std::size_t index = 0; index < DeviceTable.size(); ++index) {
        if (index > 0) {
            text += index + 1 == DeviceTable.size() ? " or " : ", ";
        }
        text += DeviceTable[index].ShortName;
    }
    return text;
}

}  // namespace tarvo
