#pragma once
// The floor of the real-time measurement: a host with nothing but termios, poll, read and
// write holds a plain monitor conversation with tarvo-sim. The idle wire it leaves before its
// frames is what the pseudo-terminal and the simulator's own wake-ups cost on this machine;
// whatever the real host leaves beyond that is the host's.

#include <chrono>
#include <string>

#include "bench/wire_limit.h"

namespace tarvo::bench {

struct BareHostResult {
    bool ok = false;
    std::string error;
    WireLimit limit;
    std::chrono::nanoseconds wall{0};
    std::chrono::nanoseconds cpu{0};  // this process during the conversation
};

// The security code, then `reads` monitor READs of $0080, every byte with its two echoes.
BareHostResult RunBareHost(const std::string& simProgram, const std::string& workFolder, int reads);

}  // namespace tarvo::bench
