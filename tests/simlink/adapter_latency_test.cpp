#include <gtest/gtest.h>

#include "simlink/adapter_latency.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(AdapterLatency, HoldsEachBurstUntilTheTimerThatItsFirstByteStarted) {
    tarvo::AdapterLatency latency(16ms);
    EXPECT_FALSE(latency.releaseTime().has_value());
    latency.push(0x4A, 100ms);
    latency.push(0x4A, 102ms);
    EXPECT_EQ(latency.releaseTime(), 116ms);
    EXPECT_EQ(latency.take(115ms), Bytes{});
    EXPECT_EQ(latency.take(116ms), (Bytes{0x4A, 0x4A}));
    latency.push(0x00, 120ms);  // a new burst, a new timer
    EXPECT_EQ(latency.releaseTime(), 136ms);

    tarvo::AdapterLatency none(0ms);
    none.push(0x12, 5ms);
    EXPECT_EQ(none.take(5ms), Bytes{0x12});
}

}  // namespace
