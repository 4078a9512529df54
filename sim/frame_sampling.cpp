#include "sim/frame_sampling.h"

#include <algorithm>

namespace sim {
namespace {

// The middle of data bit `bit` (0..7): after the start bit, half a bit in.
Time sampleTime(const FrameShape& frame, int bit) {
    return frame.start + kBitTime + bit * kBitTime + kBitTime / 2;
}

}  // namespace

bool FrameLevel(const FrameShape& frame, Time time) {
    if (time < frame.start || time >= frame.start + kByteTime) {
        return true;
    }
    const auto cell = (time - frame.start) / kBitTime;
    if (frame.isBreak || cell == 0) {
        return false;
    }
    if (cell >= 9) {
        return true;  // the stop bit
    }
    return (frame.value >> (cell - 1)) & 1;
}

std::uint8_t SampleFrame(const FrameShape& frame, const std::vector<FrameShape>& others) {
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const Time time = sampleTime(frame, bit);
        bool level = FrameLevel(frame, time);
        for (const FrameShape& other : others) {
            level = level && FrameLevel(other, time);
        }
        if (level) {
            value = static_cast<std::uint8_t>(value | (1 << bit));
        }
    }
    const std::uint8_t sent = frame.isBreak ? 0x00 : frame.value;
    if (others.empty() || value != sent) {
        return value;
    }
    // The AND left every data bit alone: invert the bit nearest to where the first other frame
    // began (its start bit is the edge the receiver stumbles over).
    Time firstStart = others.front().start;
    for (const FrameShape& other : others) {
        firstStart = std::min(firstStart, other.start);
    }
    int nearest = 0;
    Time bestDistance = Time::max();
    for (int bit = 0; bit < 8; ++bit) {
        const Time distance = sampleTime(frame, bit) > firstStart
                                  ? sampleTime(frame, bit) - firstStart
                                  : firstStart - sampleTime(frame, bit);
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest = bit;
        }
    }
    return static_cast<std::uint8_t>(value ^ (1 << nearest));
}

std::uint8_t SampleFrameAcross(std::uint8_t value, bool isBreak, unsigned senderBaud,
                               unsigned receiverBaud) {
    std::uint8_t read = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // The middle of the receiver's data bit, in units of 1/(receiverBaud * senderBaud) s, so
        // the sender's cell is a whole division away.
        const std::uint64_t sample = (2 * static_cast<std::uint64_t>(bit) + 3) * senderBaud;
        const std::uint64_t cell = sample / (std::uint64_t{2} * receiverBaud);
        bool level = true;
        if (cell == 0 || (isBreak && cell < 10)) {
            level = false;
        } else if (cell <= 8) {
            level = ((value >> (cell - 1)) & 1) != 0;
        }
        if (level) {
            read = static_cast<std::uint8_t>(read | (1 << bit));
        }
    }
    return read;
}

}  // namespace sim
