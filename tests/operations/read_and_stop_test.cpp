// What a failed read leaves behind, and the operator's stop inside a running operation.

#include <gtest/gtest.h>

#include "operations/security_select.h"
#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// The chip holds the code 1 to 8 while ClearCode offers eight zeros, so the read is refused. The
// buffer byte, the loaded flag and the file name start with values that a clear would change, so a
// read that cleared them before the code was accepted would fail here.
TEST(ReadFailureStateTest, ARefusedCodeLeavesBufferFileAndCodeAlone) {
    OperationBench bench(sim::DeviceKind::JK3);
    bench.target.chip().setSecurityBytes({1, 2, 3, 4, 5, 6, 7, 8});
    bench.state.Image[0xEC00] = 0x12;
    bench.state.FileLoaded = true;
    bench.state.FileNameText = "kept.s19";
    SelectSecurityClick(bench.session, SecurityOption::ClearCode);

    ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::SecurityRefused);

    EXPECT_EQ(bench.state.Image[0xEC00], 0x12);
    EXPECT_TRUE(bench.state.FileLoaded);
    EXPECT_EQ(bench.state.FileNameText, "kept.s19");
    EXPECT_TRUE(bench.panel.fileNameBoxes.empty());
    // Eight zeros are what the ClearCode click put there; a refusal replaces them neither with FF
    // bytes nor with the chip's own code.
    EXPECT_EQ(bench.state.SecurityCode, SecurityBytes{});
}

TEST(ReadFailureStateTest, AWrongSumInTheThirdBlockKeepsWhatCameAndFFElsewhere) {
    for (SecurityOption option : {SecurityOption::BlankCode, SecurityOption::LoadFromBuffer}) {
        OperationBench bench(sim::DeviceKind::JK3);
        bench.programChipWithPattern();
        // Blocks are 0x20 bytes, so the third covers 0xEC40 to 0xEC5F. Its bytes stay in the
        // buffer although its sum is wrong, which is why the loop below runs up to 0xEC60 and not
        // just to 0xEC40.
        bench.target.faults().wrongChecksumAt(0xEC40);
        bench.state.Image[0xF000] = 0x12;
        bench.state.FileLoaded = true;
        SelectSecurityClick(bench.session, option);
        // Set after the option click, so the click cannot pick this zero up as part of the code.
        // It must turn to FF, which shows that the clear reaches the top of memory and not just
        // the flash range.
        bench.state.Image[0xFFF6] = 0x00;

        ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::CommunicationError);

        for (unsigned a = 0xEC00; a < 0xEC60; ++a) {
            ASSERT_EQ(bench.state.Image[static_cast<std::uint16_t>(a)],
                      bench.target.chip().flash(static_cast<std::uint16_t>(a)))
                << std::hex << a;
        }
        EXPECT_EQ(bench.state.Image[0xEC60], 0xFF);
        EXPECT_EQ(bench.state.Image[0xF000], 0xFF);
        EXPECT_EQ(bench.state.Image[0xFFF6], 0xFF);
        EXPECT_FALSE(bench.state.FileLoaded);
        EXPECT_EQ(bench.panel.fileNameBoxes, std::vector<std::string>{""});
        // The clear refreshed the code under "Load From Buffer" only; the read took none.
        EXPECT_EQ(bench.state.SecurityCode,
                  (SecurityBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    }
}

// Each test arranges the click and the answer first and then starts an operation, whose call
// returns only once the run is over. The click therefore has to come from inside the run: from a
// status callback, or at a simulated time fixed beforehand.
class StopTest : public ::testing::Test {
protected:
    // Clicks "Stop Run" 20 ms after `status` appears: the routine is then sending data.
    void clickStopAfter(const std::string& status) {
        // The callback outlives this call, so it keeps its own copy of the status text. It only
        // schedules the click, and the run carries on for 20 simulated ms before the stop arrives.
        bench.panel.onStatus = [this, status](const std::string& text) {
            if (text == status) {
                bench.clickPowerOffAt(bench.target.now() + std::chrono::milliseconds(20));
            }
        };
    }

    OperationBench bench{sim::DeviceKind::JK1};
};

TEST_F(StopTest, YesWhileTheRoutineSendsDataEndsTheRunAsAUserStop) {
    clickStopAfter("Verifying : $F600..$FBFF,$FFD0..$FFFF");
    bench.panel.answerNext({true});
    EXPECT_EQ(VerifyDeviceClick(bench.session), RunResult::UserStopped);
    EXPECT_EQ(bench.panel.questions.size(), 1u);
    EXPECT_EQ(bench.panel.lastStatus(), "User Stop Command Abort....");
    EXPECT_TRUE(bench.panel.errorBoxes.empty());
    EXPECT_EQ(bench.panel.caption(Button::Verify), CaptionColour::Red);
    bench.expectOneRunEnd();
}

// Answering No must leave no trace: UserAborted stays false, and the ranges requested equal the
// device's full walk, so no block was skipped or asked for twice.
TEST_F(StopTest, NoLetsTheRunComplete) {
    clickStopAfter("Reading : $F600..$FBFF,$FFD0..$FFFF");
    bench.panel.answerNext({false});
    EXPECT_EQ(ReadDeviceClick(bench.session), RunResult::Success);
    EXPECT_EQ(bench.panel.questions.size(), 1u);
    EXPECT_FALSE(bench.state.UserAborted);
    EXPECT_EQ(bench.rangeRequests(), bench.deviceWalk());
    bench.expectOneRunEnd();
}

// The click is made directly in the status callback, not scheduled, so the stop is already pending
// when the erase command comes up. The trace must then hold no erase request at all.
TEST_F(StopTest, YesBeforeASendLeavesItUnsentAndEndsAsAUserStop) {
    // The click lands just as the erase command is due, so the send itself asks.
    bench.panel.onStatus = [this](const std::string& text) {
        if (text == "Erase Device Waiting....") {
            PowerOffClick(bench.session);
        }
    };
    bench.panel.answerNext({true});
    EXPECT_EQ(EraseDeviceClick(bench.session), RunResult::UserStopped);
    EXPECT_EQ(sim::EraseRequests(bench.target.trace()), 0);
    EXPECT_EQ(bench.panel.lastStatus(), "User Stop Command Abort....");
    bench.expectOneRunEnd();
}

// At 100 ms the target is still in the off part of its power cycle. The click ends neither that
// wait nor the run, and it is dropped without a question.
TEST_F(StopTest, AClickDuringThePowerCycleAsksNothingAndTheRunGoesOn) {
    bench.clickPowerOffAt(bench.target.now() + std::chrono::milliseconds(100));
    const RunResult result = BlankDeviceClick(bench.session);
    EXPECT_TRUE(bench.panel.questions.empty());
    const auto& power = bench.target.trace().powerEvents();
    ASSERT_GE(power.size(), 2u);
    EXPECT_EQ(power[power.size() - 2].time - power[power.size() - 3].time,
              std::chrono::milliseconds(100))
        << "the power-off wait was cut short";
    // The security code still went out; the chip, powered only just now, may miss it.
    EXPECT_FALSE(sim::BytesSent(bench.target.trace(), sim::Direction::HostToChip).empty());
    // The outcome is left open because the chip may miss the code; what matters is that the
    // dropped click is not reported as a user stop.
    EXPECT_NE(result, RunResult::UserStopped);
    bench.expectOneRunEnd();
}

}  // namespace
}  // namespace tarvo
