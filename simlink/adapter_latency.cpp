#include "simlink/adapter_latency.h"

namespace tarvo {

void AdapterLatency::push(std::uint8_t value, Clock now) {
    if (held_.empty()) {
        // The first byte of a burst starts the timer; the rest ride along.
        release_ = now + latency_;
    }
    held_.push_back(value);
}

std::optional<AdapterLatency::Clock> AdapterLatency::releaseTime() const {
    if (held_.empty()) {
        return std::nullopt;
    }
    return release_;
}

std::vector<std::uint8_t> AdapterLatency::take(Clock now) {
    if (held_.empty() || now < release_) {
        return {};
    }
    std::vector<std::uint8_t> bytes;
    bytes.swap(held_);
    return bytes;
}

}  // namespace tarvo
