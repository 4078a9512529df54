#pragma once
// Whether two runs crossed the line alike: every frame at the same nanosecond with the same
// byte and fate, and the target's power switched at the same moments.

#include <vector>

#include "sim/trace.h"

namespace tarvo::reliability {

inline bool SameTrace(const std::vector<sim::TraceEntry>& a,
                      const std::vector<sim::TraceEntry>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].time != b[i].time || a[i].direction != b[i].direction || a[i].byte != b[i].byte ||
            a[i].garbled != b[i].garbled || a[i].lost != b[i].lost) {
            return false;
        }
    }
    return true;
}

inline bool SamePower(const std::vector<sim::PowerEvent>& a,
                      const std::vector<sim::PowerEvent>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].time != b[i].time || a[i].on != b[i].on) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvo::reliability
