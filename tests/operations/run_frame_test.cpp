// The run start and run end, the two failure reports and the caption reset.

#include "operations/run_frame.h"
#include "operations/run_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// The power goes off at once, comes on after 2500 ms, and BeforeRun returns 1000 ms later, so an
// undisturbed start takes 3500 ms. Both state flags of a stop must be down by then, or the new run
// would inherit the last one's stop.
TEST(RunFrameTest, BeforeRunPowerCyclesTheTargetAndClearsTheStop) {
    SimBench bench;
    bench.state.Busy = true;
    // Raised beforehand so that the check at the end proves BeforeRun lowers it.
    bench.state.UserAborted = true;
    const sim::Time start = bench.target.now();
    BeforeRun(bench.session);

    const auto& power = bench.target.trace().powerEvents();
    ASSERT_GE(power.size(), 2u);
    // The last two power events are the cycle's own off and on; counting from the back ignores
    // whatever the bench recorded while it was set up.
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

// The click at 100 ms cuts short the whole 3500 ms start: BeforeRun returns at that moment, yet
// with DTR up, so the target is powered. The request is used up here, and the run that follows
// does not see it as a stop.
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
    // The run end takes 250 ms of simulated time, so runs made back to back are at least that far
    // apart.
    EXPECT_EQ(bench.target.now() - start, 250ms);
    EXPECT_FALSE(bench.target.line().dtr());
    EXPECT_TRUE(bench.target.line().rts());
    EXPECT_EQ(bench.panel.unlocks, 1);
    EXPECT_FALSE(bench.state.Busy);
}

// Both reports look at UserAborted first. With it set, the cause gives way to the stop text and no
// box opens, since the operator already knows why the run ended; the unlock and the power-off
// happen either way.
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
        // A fresh bench for each case keeps the counts of boxes and unlocks from adding up across
        // the table.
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

// An operator who pulls the failed board while its box is open must not pull a powered one:
// every failure's box opens once the run end has cut the power, and the status line still
// says why.
TEST(RunFrameTest, EveryFailureBoxOpensWithTheTargetUnpowered) {
    struct Case {
        const char* name;
        std::function<RunResult(Session&)> report;
        const char* box;
        // EndWithFileError writes no status of its own, so the expected text is then the last one
        // BeforeRun showed, "Security Code Loading....".
        const char* status;  // nullptr: the status line keeps the run's own
    };
    const Case cases[] = {
        {"ErrorEcho", ErrorEcho, "Device Not Response", "Device Not Response"},
        {"ErrorRead", ErrorRead, "Communication Error!", "Communication Error!"},
        {"EndWithMessage",
         [](Session& s) {
             return EndWithMessage(s, "Verify Error Address : $EC64", RunResult::VerifyMismatch);
         },
         "Verify Error Address : $EC64", "Verify Error Address : $EC64"},
        {"EndWithFileError", [](Session& s) { return EndWithFileError(s, "Open File Error!!!"); },
         "Open File Error!!!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBench bench;
        bench.state.Busy = true;
        // Powers the target for real; without it the unpowered checks below would hold even if the
        // report never cut the power.
        BeforeRun(bench.session);
        ASSERT_TRUE(bench.target.chip().isPowered());
        // These start as true so that a report which opens no box fails the checks instead of
        // passing them by default.
        bool dtrAtBox = true;
        bool poweredAtBox = true;
        std::string statusAtBox;
        // Samples the line, the chip and the status while the box is opening. Checking after the
        // report returns would not tell whether the power went off before the box or after it.
        bench.panel.onErrorBox = [&](const std::string&) {
            dtrAtBox = bench.target.line().dtr();
            poweredAtBox = bench.target.chip().isPowered();
            statusAtBox = bench.panel.lastStatus();
        };
        c.report(bench.session);
        EXPECT_EQ(bench.panel.errorTexts(), std::vector<std::string>{c.box});
        EXPECT_FALSE(dtrAtBox);
        EXPECT_FALSE(poweredAtBox);
        EXPECT_EQ(statusAtBox, c.status ? c.status : "Security Code Loading....");
        // The status must already be final when the box opens; a report that wrote it only after
        // the box closed would differ here.
        EXPECT_EQ(bench.panel.lastStatus(), statusAtBox) << "unchanged once the box is closed";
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
    // Six entries were set to red above, so a size of six shows that ClearColor touched no other
    // button, and the loop then shows that it missed none of them.
    EXPECT_EQ(bench.panel.captions.size(), 6u);
    for (const auto& [button, colour] : bench.panel.captions) {
        EXPECT_EQ(colour, CaptionColour::Black);
    }
}

}  // namespace
}  // namespace tarvo
