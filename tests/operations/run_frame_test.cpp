// The run start and run end, the two failure reports and the caption reset.

#include "operations/run_frame.h"
#include "operations/run_end.h"

#include <gtest/gtest.h>

#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

TEST(RunFrameTest, BeforeRunPowerCyclesTheTargetAndClearsTheStop) {
    SimBench bench;
    bench.state.Busy = true;
    bench.state.UserAborted = true;
    const sim::Time start = bench.target.now();
    BeforeRun(bench.session);

    const auto& power = bench.target.trace().powerEvents();
    ASSERT_GE(power.size(), 2u);
    const sim::PowerEvent off = power[power.size() - 2];
    const sim::PowerEvent on = power.back();
    EXPECT_FALSE(off.on);
    EXPECT_EQ(off.time, start);
    EXPECT_TRUE(on.on);
    EXPECT_EQ(on.time - off.time, 2500ms);
    EXPECT_EQ(bench.target.now() - on.time, 1000ms);
    EXPECT_FALSE(bench.target.line().rts());

    EXPECT_EQ(bench.panel.locks, 1);
    EXPECT_EQ(bench.panel.statuses.size(), 2u);
    EXPECT_EQ(bench.panel.statuses[0].text, "Initial Device Waiting....");
    EXPECT_EQ(bench.panel.lastStatus(), "Security Code Loading....");
    ASSERT_FALSE(bench.panel.gauges.empty());
    EXPECT_EQ(bench.panel.gauges.back().maximum, 8);
    EXPECT_EQ(bench.panel.gauges.back().position, 0);
    EXPECT_FALSE(bench.state.UserAborted);
    EXPECT_FALSE(bench.state.StopRequested);
}

TEST(RunFrameTest, StopDuringThePowerCycleOnlyShortensIt) {
    SimBench bench;
    bench.state.Busy = true;
    const sim::Time start = bench.target.now();
    bench.clickPowerOffAt(start + 100ms);
    BeforeRun(bench.session);
    EXPECT_EQ(bench.target.now() - start, 100ms);
    EXPECT_TRUE(bench.target.line().dtr());
    EXPECT_FALSE(bench.state.StopRequested);
    EXPECT_TRUE(bench.panel.questions.empty());
}

TEST(RunFrameTest, AfterRunPowersOffUnlocksAndClearsBusy) {
    SimBench bench;
    bench.state.Busy = true;
    const sim::Time start = bench.target.now();
    AfterRun(bench.session);
    EXPECT_EQ(bench.target.now() - start, 250ms);
    EXPECT_FALSE(bench.target.line().dtr());
    EXPECT_TRUE(bench.target.line().rts());
    EXPECT_EQ(bench.panel.unlocks, 1);
    EXPECT_FALSE(bench.state.Busy);
}

TEST(RunFrameTest, FailureReportsNameTheCauseOrTheOperatorsStop) {
    struct Case {
        RunResult (*report)(Session&);
        bool userAborted;
        const char* status;
        bool box;
    };
    const Case cases[] = {
        {ErrorEcho, false, "Device Not Response", true},
        {ErrorEcho, true, "User Stop Command Abort....", false},
        {ErrorRead, false, "Communication Error!", true},
        {ErrorRead, true, "User Stop Command Abort....", false},
    };
    for (const Case& c : cases) {
        SimBench bench;
        bench.state.Busy = true;
        bench.state.UserAborted = c.userAborted;
        c.report(bench.session);
        EXPECT_EQ(bench.panel.lastStatus(), c.status);
        EXPECT_EQ(bench.panel.errorTexts(),
                  c.box ? std::vector<std::string>{c.status} : std::vector<std::string>{});
        EXPECT_EQ(bench.panel.unlocks, 1);
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
    }
}

TEST(RunFrameTest, ClearColorBlackensAllSixCaptions) {
    SimBench bench;
    for (Button button : {Button::Erase, Button::Blank, Button::Program, Button::Verify,
                          Button::Read, Button::PowerOff}) {
        bench.panel.captions[button] = CaptionColour::Red;
    }
    ClearColor(bench.session);
    EXPECT_EQ(bench.panel.captions.size(), 6u);
    for (const auto& [button, colour] : bench.panel.captions) {
        EXPECT_EQ(colour, CaptionColour::Black);
    }
}

}  // namespace
}  // namespace tarvo
