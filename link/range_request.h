#pragma once
// The range request to the running read routine: $00, first address, last address (each
// coming back once), answered by every byte of the range in ascending order and their 8-bit
// sum. Blank check, Verify and Read differ only in how they judge each byte.

#include <cstdint>
#include <functional>
#include <optional>

#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

// Looks at one received byte; false stops the request there (the rest and the sum are not
// read). An accepted byte counts into the sum and steps the gauge (the link's progress hook).
using ByteJudge = std::function<bool(std::uint16_t address, std::uint8_t value)>;

struct RangeReply {
    Exchange exchange = Exchange::Ok;       // a request echo or a reply byte that failed
    std::optional<std::uint16_t> rejected;  // the address of the byte the judge turned down
    bool checksumMatches = true;

    bool complete() const { return exchange == Exchange::Ok && !rejected && checksumMatches; }
};

// Asks for `count` (1..256) bytes from `first` on; the address wraps within 16 bits.
RangeReply RequestRange(TargetLink& link, std::uint16_t first, int count, const ByteJudge& judge);

}  // namespace tarvo
