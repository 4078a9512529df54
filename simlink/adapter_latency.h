#pragma once
// A USB-serial adapter's latency timer: bytes that reach the adapter wait until the timer runs
// out and then go to the computer together, so every round trip pays the latency once.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo {

class AdapterLatency {
public:
    using Clock = std::chrono::nanoseconds;  // any monotonic clock's time since a fixed start

    explicit AdapterLatency(Clock latency) : latency_(latency) {}

    void push(std::uint8_t value, Clock now);
    // When the bytes held now go out; nullopt when none are held.
    std::optional<Clock> releaseTime() const;
    // The bytes whose time has come, in order.
    std::vector<std::uint8_t> take(Clock now);

private:
    Clock latency_;
    Clock release_{0};
    std::vector<std::uint8_t> held_;
};

}  // namespace tarvo
