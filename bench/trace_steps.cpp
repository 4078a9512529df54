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

}  // namespace tarvo::bench
