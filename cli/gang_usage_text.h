#pragma once
// The production line's part of --help.

#include <string>

namespace tarvo {

std::string GangUsageText();

}  // namespace tarvo
