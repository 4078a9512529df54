#pragma once
// The line speed a job on the resident routine runs its program blocks at, for the operator's
// choice: the one place that knows which speeds the resident routine speaks. The fast line's
// server (routines/fast_line.md) speaks 57,600, 38,400 and 19,200 baud; auto tries them in
// that order, and a speed whose handshake fails falls back to the monitor's 9600.

#include <optional>
#include <string>
#include <vector>

#include "link/line_speed.h"

namespace tarvo {

struct ResidentLineSpeed {
    std::optional<unsigned> baud;  // the fastest speed the job may keep; nothing: refused
    std::vector<unsigned> tries;   // the fast speeds the job tries, in order, before 9600
    std::string why;               // how the choice came to that speed, or why it is refused
};

ResidentLineSpeed ResidentLineSpeedFor(LineSpeedChoice choice);

}  // namespace tarvo
