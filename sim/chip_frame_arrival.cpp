#include "sim/chip_frame_arrival.h"

#include "sim/frame_sampling.h"

namespace sim {

std::vector<ChipFrameArrival> ChipFrameArrivals(const Faults& faults, std::uint8_t value,
                                                bool isBreak, unsigned hostBaud) {
    if (faults.chipBaud() || hostBaud != 9600) {
        value = SampleFrameAcross(value, isBreak, faults.chipBaud().value_or(9600), hostBaud);
    }
    std::vector<ChipFrameArrival> arrivals{{Time::zero(), value}};
    if (!isBreak) {
        return arrivals;
    }
    if (faults.breakSplit()) {
        // The adapter took the ten low bit times for two frames, and hands both over at once.
        arrivals.push_back({Time::zero(), value});
    }
    if (const auto stray = faults.strayAfterBreak()) {
        // The line's rise after the break looks like a start bit to the adapter.
        arrivals.push_back({kByteTime, *stray});
    }
    return arrivals;
}

}  // namespace sim
