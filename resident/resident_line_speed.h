#pragma once
// The line speed a job on the resident routine runs at, for the operator's choice: the one
// place that knows which speeds the resident routine speaks. This version's routine speaks the
// monitor's 9600 baud only, so auto keeps 9600 and a faster speed is refused before the target
// is powered; the routine's own fast line replaces this alone.

#include <optional>
#include <string>

#include "link/line_speed.h"

namespace tarvo {

struct ResidentLineSpeed {
    std::optional<unsigned> baud;  // the speed the job keeps; nothing: the choice is refused
    std::string why;               // how the choice came to that speed, or why it is refused
};

ResidentLineSpeed ResidentLineSpeedFor(LineSpeedChoice choice);

}  // namespace tarvo
