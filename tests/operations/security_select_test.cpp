// The "Security Select Option" group, its boxes, and the program's start-up state.

#include "operations/security_select.h"

#include <gtest/gtest.h>

#include "operations/start_up.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// The buffer's code, 0x10 to 0x17, and the user's code, 1 to 8, differ in each byte, and neither
// contains 0x00 or 0xFF. A code taken from the wrong source therefore shows up in the comparison.
class SecuritySelectTest : public ::testing::Test {
protected:
    SecuritySelectTest() {
        for (int i = 0; i < 8; ++i) {
            // The eight code bytes lie at 0xFFF6 to 0xFFFD in the buffer.
            bench.state.Image[static_cast<std::uint16_t>(0xFFF6 + i)] =
                static_cast<std::uint8_t>(0x10 + i);
        }
        bench.state.UserSecurityCode = {1, 2, 3, 4, 5, 6, 7, 8};
    }

    SimBench bench;
};

TEST_F(SecuritySelectTest, EachOptionSetsItsCodeAndOnlyUserDefineTakesTyping) {
    struct Case {
        SecurityOption option;
        SecurityBytes code;
        bool enabled;
    };
    const Case cases[] = {
        {SecurityOption::BlankCode, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {SecurityOption::ClearCode, {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {SecurityOption::LoadFromBuffer, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, false},
        {SecurityOption::UserDefine, {1, 2, 3, 4, 5, 6, 7, 8}, true},
    };
    // One bench serves all four cases, so each click must fully replace the code of the one
    // before. UserDefine comes last and still gives 1 to 8, which shows that the other options
    // leave the user's code alone.
    for (const Case& c : cases) {
        SelectSecurityClick(bench.session, c.option);
        EXPECT_EQ(bench.state.SecurityChoice, c.option);
        EXPECT_EQ(bench.state.SecurityCode, c.code);
        EXPECT_EQ(bench.panel.shownCode, c.code);
        EXPECT_EQ(bench.panel.boxesEnabled, c.enabled);
    }
}

TEST_F(SecuritySelectTest, EnterStoresTheParsedByteIntoBothCodes) {
    SelectSecurityClick(bench.session, SecurityOption::UserDefine);
    SecurityBoxEnter(bench.session, 2, "c8");
    // The G gives 0 and the 5 stays, so box 7 changes from 8 to 0x05 and the entry is not
    // rejected.
    SecurityBoxEnter(bench.session, 7, "G5");  // an invalid digit counts as 0
    EXPECT_EQ(bench.state.UserSecurityCode, (SecurityBytes{1, 2, 0xC8, 4, 5, 6, 7, 0x05}));
    EXPECT_EQ(bench.state.SecurityCode, bench.state.UserSecurityCode);
    EXPECT_EQ(bench.panel.shownCode, bench.state.SecurityCode);
    EXPECT_TRUE(bench.panel.boxesEnabled);

    const SecurityBytes before = bench.state.SecurityCode;
    // Boxes are numbered 0 to 7, so 8 is one past the end and must change nothing.
    SecurityBoxEnter(bench.session, 8, "00");
    EXPECT_EQ(bench.state.SecurityCode, before);
}

TEST(StartUpTest, LeavesTheDefaultRangesClearedAndTheTargetOff) {
    SimBench bench;
    // The three flags are raised first so that the checks at the end prove StartUp lowers them.
    bench.state.DeviceSelected = true;
    bench.state.FileLoaded = true;
    bench.state.Busy = true;
    StartUp(bench.session);
    EXPECT_EQ(bench.state.Device.FlashStart, 0xEC00);
    EXPECT_EQ(bench.state.Device.FlashEnd, 0xFBFF);
    EXPECT_EQ(bench.state.Device.VectorStart, 0xFFD0);
    EXPECT_EQ(bench.state.Device.DeviceName, "");
    EXPECT_EQ(bench.state.Image[0xEC00], 0xFF);
    EXPECT_EQ(bench.state.Image[0xFFFF], 0xFF);
    // One byte below FlashStart: it stays 0x00 because the fill with FF covers the device's ranges
    // and not the whole 64K buffer.
    EXPECT_EQ(bench.state.Image[0xEBFF], 0x00);
    EXPECT_EQ(bench.panel.shownCode,
              (SecurityBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    ASSERT_FALSE(bench.panel.gauges.empty());
    EXPECT_EQ(bench.panel.gauges.back().maximum, 100);
    EXPECT_EQ(bench.panel.unlocks, 1);
    EXPECT_TRUE(bench.leftIdleAndUnpowered());
    EXPECT_FALSE(bench.state.FileLoaded);
    EXPECT_FALSE(bench.state.DeviceSelected);
}

}  // namespace
}  // namespace tarvo
