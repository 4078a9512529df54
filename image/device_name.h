#pragma once
// Reading a device's name as the operator types it, for every program that takes one.

#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// The DeviceTable index of `name`: its short name ("JK1"), also with the 68HC908 or MC68HC908
// prefix, in any case; nothing for any other text.
std::optional<int> ParseDeviceName(std::string_view name);

// The short names as a list for a message: "JK1, JK3 or JL3".
std::string DeviceShortNamesText();

}  // namespace tarvo
