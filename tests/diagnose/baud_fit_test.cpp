// The host's reading of a frame sent at another rate against the simulated line's own: two
// copies written apart (the simulator depends on nothing of ours), so each checks the other.
#include <gtest/gtest.h>

#include "diagnose/baud_fit.h"
#include "sim/frame_sampling.h"

namespace tarvo {
namespace {

TEST(BaudFit, TheHostReadsAFrameAtAnotherRateAsTheSimulatedLineDelivers) {
    for (unsigned baud : {1200u, 2400u, 4800u, 7812u, 9600u, 11719u, 19200u, 38400u}) {
        for (unsigned value = 0; value <= 0xFF; ++value) {
            const auto byte = static_cast<std::uint8_t>(value);
            ASSERT_EQ(ReadAtNineSixHundred(byte, baud), sim::SampleFrameSentAt(byte, false, baud))
                << baud << " baud, " << value;
        }
    }
    EXPECT_EQ(sim::SampleFrameSentAt(0xA5, false, 9600), 0xA5) << "the right rate reads right";
}

TEST(BaudFit, AGarbledEchoFitsTheRatesThatExplainItAndNoOther) {
    // $FF at half the rate: the start bit still low where bit 0 is sampled.
    const auto halfRate = RatesThatFit(0xFF, 0xFE);
    ASSERT_TRUE(halfRate.has_value());
    EXPECT_LE(halfRate->lowest, 4800u);
    EXPECT_GE(halfRate->highest, 4800u);
    EXPECT_LT(halfRate->highest, 9600u);
    // A byte no receiver at any rate makes of $FF: a stray high bit before a low one.
    EXPECT_FALSE(RatesThatFit(0xFF, 0x7F).has_value());
}

}  // namespace
}  // namespace tarvo
