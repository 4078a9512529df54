#pragma once
// The simulated chip's own vocabulary: which chip, virtual time, and the fixed timings of the
// line and the bus that everything else is measured in.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sim {

enum class DeviceKind { JK1, JK3, JL3 };

// "JK1", "JK3" or "JL3".
std::string_view DeviceName(DeviceKind kind);

// Virtual time since the simulation began. Nothing in the simulator reads a real clock.
using Time = std::chrono::nanoseconds;

enum class Direction { HostToChip, ChipToHost };

// 9600 baud, 8N1: a start bit, eight data bits, a stop bit. 1/9600 s is not a whole number of
// nanoseconds; rounding up costs 3 ns a byte, far below anything a host can notice.
inline constexpr Time kBitTime{104'167};
inline constexpr int kBitsPerFrame = 10;
inline constexpr Time kByteTime = kBitsPerFrame * kBitTime;

// The bus clock in monitor mode.
inline constexpr std::uint64_t kBusClockHz = 2'457'600;

constexpr Time CyclesToTime(std::uint64_t cycles) {
    // 1e9 / 2457600 = 390625 / 960 exactly.
    return Time{static_cast<std::int64_t>(cycles * 390'625 / 960)};
}

constexpr std::uint64_t TimeToCycles(Time time) {
    return static_cast<std::uint64_t>(time.count()) * 960 / 390'625;
}

}  // namespace sim
