// Chips that misbehave of themselves: one that refuses every security code, a flash byte that
// will not program, a mass erase that answers too late, and a chip whose every byte arrives as
// garbage once its routine runs. Each run ends with the report its operation gives for it.

#include <gtest/gtest.h>

#include "tests/reliability/conversation.h"
#include "tests/reliability/sweep_checks.h"

namespace tarvo::reliability {
namespace {

using namespace std::chrono_literals;
using K = sim::DeviceKind;

Conversation CleanConversation(const SweepConfig& config, const testing::TempFolder& folder) {
    SweepBench clean(config, folder);
    EXPECT_EQ(clean.run(), RunResult::Success);
    return ReadConversation(clean.bench.target.trace(), config);
}

// The position of the first byte the chip sends once its routine runs.
std::size_t FirstRoutineReply(const Conversation& conversation) {
    for (std::size_t i = conversation.routineStart; i < conversation.steps.size(); ++i) {
        if (conversation.steps[i].direction == sim::Direction::ChipToHost) {
            return conversation.steps[i].position;
        }
    }
    return conversation.chipBytes;
}

class ChipFaultTest : public ::testing::TestWithParam<Operation> {
protected:
    testing::TempFolder folder_;
};

TEST_P(ChipFaultTest, ARefusedSecurityCheckStopsAllButErase) {
    const SweepConfig config{GetParam(), K::JK3};
    SweepBench sweep(config, folder_);
    sweep.bench.target.faults().refuseSecurity();
    const RunResult result = sweep.run();
    Outcome expected;
    if (config.operation == Operation::Erase) {
        // Erase never asks: code in RAM still runs on a refused chip, which is how a secured
        // chip is recovered.
        expected.kind = Outcome::Success;
    } else {
        expected.kind = Outcome::SecurityRefused;
        EXPECT_TRUE(sim::RangeRequests(sweep.bench.target.trace()).empty());
        EXPECT_TRUE(sim::ProgramBlocks(sweep.bench.target.trace()).empty());
    }
    ExpectRunEndedAs(sweep, result, expected);
}

// Every byte the chip sends once its routine runs arrives changed, each in its own way.
TEST_P(ChipFaultTest, GarbageFromTheRunningRoutineEndsWithTheOperationsReport) {
    for (K device : {K::JK1, K::JK3}) {
        const SweepConfig config{GetParam(), device};
        SCOPED_TRACE(ConfigName(config));
        const Conversation clean = CleanConversation(config, folder_);
        const std::size_t firstGarbled = FirstRoutineReply(clean);
        const auto mask = [](std::size_t position) {
            return static_cast<std::uint8_t>(position * 151 % 255 + 1);
        };
        SweepBench sweep(config, folder_);
        for (std::size_t position = firstGarbled; position < clean.chipBytes; ++position) {
            sweep.bench.target.faults().corruptByte(sim::Direction::ChipToHost, position,
                                                    mask(position));
        }
        const Outcome expected =
            PredictChanged(clean, config.operation, [&](std::size_t position, std::uint8_t sent) {
                return position >= firstGarbled ? static_cast<std::uint8_t>(sent ^ mask(position))
                                                : sent;
            });
        EXPECT_NE(expected.kind, Outcome::Success);
        ExpectRunEndedAs(sweep, sweep.run(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EachOperation, ChipFaultTest,
                         ::testing::Values(Operation::Erase, Operation::Blank,
                                           Operation::ProgramBuffer, Operation::ProgramFile,
                                           Operation::VerifyBuffer, Operation::VerifyFile,
                                           Operation::Read),
                         [](const auto& info) { return OperationName(info.param); });

// The program routine answers $06 for every block it was given; it does not read its work
// back. So a byte that will not program passes Program, and Verify names it.
TEST(ChipFaultDetailTest, AByteThatWillNotProgramIsNamedByTheVerifyThatFollows) {
    testing::TempFolder folder;
    SweepBench sweep({Operation::ProgramBuffer, K::JK3}, folder);
    sweep.bench.target.faults().refuseProgramAt(0xEC05);
    ASSERT_EQ(sweep.run(), RunResult::Success);
    EXPECT_EQ(sweep.bench.target.chip().flash(0xEC05), 0xFF);
    EXPECT_EQ(sweep.bench.target.chip().flash(0xEC06), sweep.bench.state.Image[0xEC06]);

    sweep.bench.panel.forget();
    EXPECT_EQ(VerifyDeviceClick(sweep.bench.session), RunResult::VerifyMismatch);
    EXPECT_EQ(sweep.bench.panel.lastStatus(), "Verify Error Address : $EC05");
    EXPECT_EQ(sweep.bench.panel.errorTexts(),
              std::vector<std::string>{"Verify Error Address : $EC05"});
    EXPECT_EQ(sim::RangeRequests(sweep.bench.target.trace()).size(), 1u);
}

// The erase routine's $06 must come within the byte time-out. A later one finds the run ended
// and the target's power cut before the erase finished, so the flash is as it was.
TEST(ChipFaultDetailTest, AMassEraseThatAnswersTooLateIsNoResponseAndErasesNothing) {
    testing::TempFolder folder;
    for (sim::Time erase : {sim::Time(1400ms), sim::Time(1600ms), sim::Time(30s)}) {
        SCOPED_TRACE(erase.count());
        SweepBench sweep({Operation::Erase, K::JL3}, folder);
        sweep.bench.target.faults().slowErase(erase);
        const RunResult result = sweep.run();
        Outcome expected;
        expected.kind = erase < 1500ms ? Outcome::Success : Outcome::NoResponse;
        ExpectRunEndedAs(sweep, result, expected);
        if (expected.kind == Outcome::NoResponse) {
            EXPECT_TRUE(sweep.chipFlash() == sweep.flashBefore);
            EXPECT_EQ(sim::EraseRequests(sweep.bench.target.trace()), 1);
        }
    }
}

}  // namespace
}  // namespace tarvo::reliability
