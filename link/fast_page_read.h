#pragma once
// One page from the fast line's page reader (routines/fast_line.md, "The page reader"), once
// SwitchToFastReader (fast_line.h) has started it: the page's high address byte P, then ~P,
// the 256 bytes of $PP00..$PPFF and their sum modulo 256. A page that did not come right is
// never taken, and may always be asked for again: reading changes nothing on the chip.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

inline constexpr std::size_t kFastPageBytes = 256;

struct FastPageReply {
    std::array<std::uint8_t, kFastPageBytes> bytes{};
    // Empty when ~P, every byte and the sum came; else what went wrong, in words for -v.
    std::string why;
    // Some byte of the answer did not come at all, rather than came wrong.
    bool missing = false;
    // NoByte when not even the request came back as the line's echo: the line itself is gone
    // (the chip's reader may miss a byte, the host's own echo never goes missing), and asking
    // again is no use.
    Exchange echo = Exchange::Ok;

    bool right() const { return why.empty(); }
};

// Asks for page `page` and reads its answer. After a page that did not come right, whatever
// the reader still sends is read and dropped, so the next request finds the line quiet; the
// reader waits for it well within its silence. A stop the operator confirmed leaves
// link.state.UserAborted set and the page not right.
FastPageReply ReadFastPage(TargetLink& link, std::uint8_t page);

}  // namespace tarvo
