#pragma once
// What a UART reads from a wired-AND line when two senders' frames overlap. The line idles
// high and either sender pulls it low, so the receiver timed on one frame's start bit samples
// the AND of every frame on the wire at the middle of each of its bit cells.

#include <cstdint>
#include <vector>

#include "sim/types.h"

namespace sim {

struct FrameShape {
    Time start;
    std::uint8_t value;
    bool isBreak = false;  // every bit low, the stop bit too
};

// The level a frame drives at `time` (true = high); idle outside the frame.
bool FrameLevel(const FrameShape& frame, Time time);

// The byte a receiver timed on `frame` reads while `others` are on the wire as well. A frame
// that overlaps another never reads as it was sent: where the AND happens to leave the data bits
// alone, the receiver still loses the bit in which the other frame began, so the one nearest to
// that moment is read inverted.
std::uint8_t SampleFrame(const FrameShape& frame, const std::vector<FrameShape>& others);

// The byte a receiver at `receiverBaud` reads from a frame of `value` sent at `senderBaud`: it
// starts at the frame's falling edge and samples the middle of its own bit cells, wherever the
// sender's cells lie by then (the sender's stop bit and the idle line after it read high).
std::uint8_t SampleFrameAcross(std::uint8_t value, bool isBreak, unsigned senderBaud,
                               unsigned receiverBaud);
// The same for a 9600-baud receiver.
inline std::uint8_t SampleFrameSentAt(std::uint8_t value, bool isBreak, unsigned senderBaud) {
    return SampleFrameAcross(value, isBreak, senderBaud, 9600);
}

}  // namespace sim
