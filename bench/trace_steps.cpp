#include "bench/trace_steps.h"

#include <sstream>

namespace tarvo::bench {

std::optional<double> VerifySecondsInTrace(const std::string& trace) {
    std::istringstream lines(trace);
    bool begun = false;
    bool byteSince = false;
    double beginMs = 0;
    double lastByteMs = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        double ms = 0;
        std::string what;
        if (!(fields >> ms >> what)) {
            continue;
        }
        std::string name;
        if (what == "command" && fields >> name && name == "verify") {
            begun = true;
            byteSince = false;
            beginMs = ms;
        } else if (begun && (what == "->" || what == "<-")) {
            byteSince = true;
            lastByteMs = ms;
        }
    }
    if (!begun || !byteSince) {
        return std::nullopt;
    }
    return (lastByteMs - beginMs) / 1000.0;
}

std::optional<unsigned> FastLineBaudInTrace(const std::string& trace) {
    constexpr unsigned kMonitorBaud = 9600;
    std::istringstream lines(trace);
    unsigned fast = kMonitorBaud;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        double ms = 0;
        std::string what;
        unsigned baud = 0;
        std::string after;
        // A refused change ("baud N refused: ...") left the line at its old speed.
        if (!(fields >> ms >> what) || what != "baud" || !(fields >> baud) || fields >> after) {
            continue;
        }
        if (baud == kMonitorBaud || baud == fast) {
            continue;
        }
        if (fast != kMonitorBaud) {
            return std::nullopt;
        }
        fast = baud;
    }
    return fast;
}

}  // namespace tarvo::bench
