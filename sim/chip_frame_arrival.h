#pragma once
// What reaches the host of one frame the chip sent, once the scripted connection faults have
// had their say: a chip clocked for another baud rate, an adapter that splits the break or
// adds a byte after it.

#include <cstdint>
#include <vector>

#include "sim/faults.h"
#include "sim/types.h"

namespace sim {

struct ChipFrameArrival {
    Time after;  // from the frame's end
    std::uint8_t value;
};

// `value` is what the wire carried to the host's receiver (collisions and corruption already
// applied); the host's receiver listens at `hostBaud`, the chip's monitor sends at 9600.
std::vector<ChipFrameArrival> ChipFrameArrivals(const Faults& faults, std::uint8_t value,
                                                bool isBreak, unsigned hostBaud = 9600);

}  // namespace sim
