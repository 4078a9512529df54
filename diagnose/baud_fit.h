#pragma once
// Whether a garbled echo is what a 9600-baud receiver makes of the byte sent at another rate:
// the mark of a chip whose clock does not give 9600 baud.

#include <cstdint>
#include <optional>

namespace tarvo {

// What a 9600-baud receiver reads from a frame of `value` sent at `senderBaud`: it starts at
// the falling edge and samples the middle of its own bit cells.
std::uint8_t ReadAtNineSixHundred(std::uint8_t value, unsigned senderBaud);

struct BaudRange {
    unsigned lowest;
    unsigned highest;
};

// The sender rates (1200..38400 baud, in steps of 1 %, away from 9600 by more than 5 %) at
// which `sent` reads as `received`, as one span around the rate nearest 9600 that fits; nothing
// when none does.
std::optional<BaudRange> RatesThatFit(std::uint8_t sent, std::uint8_t received);

}  // namespace tarvo
