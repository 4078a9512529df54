// Chips that misbehave of themselves: one that refuses every security code, a flash byte that
// will not program, a mass erase that answers too late, and a chip whose every byte arrives as
// garbage once its routine runs. Each run ends with the report its operation gives for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "link/resident_images.h"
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

// A count byte of the session's the line changed into one the resident routine's RAM cannot
// hold: the program overlay's load ($80 + 22) made a load of 0 bytes (which DBNZ would take as
// 256), of 23 or of 127; the first block's count ($20) made 33 or 127; or that count lost, so
// that the block's first address byte ($EC) reads as the count of a load to $00EC, over the
// resident part and the stack. The routine refuses it with its code as built, and the run is
// a failure, never a success.
TEST(ChipFaultDetailTest, ACountByteTheRamCannotHoldIsRefusedAndTheRunFails) {
    testing::TempFolder folder;
    struct Change {
        std::uint8_t count;  // as sent
        Fault fault;
        std::uint8_t mask;  // the change on the line
    };
    const auto loadCount = static_cast<std::uint8_t>(0x80 + ResidentProgramOverlay.size());
    const Change changes[] = {
        {loadCount, Fault::Corrupted, 0x16}, {loadCount, Fault::Corrupted, 0x01},
        {loadCount, Fault::Corrupted, 0x69}, {0x20, Fault::Corrupted, 0x01},
        {0x20, Fault::Corrupted, 0x5F},      {0x20, Fault::Missing, 0}};
    for (bool bursts : {false, true}) {
        const SweepConfig config{Operation::ProgramBuffer, K::JK3, bursts, true};
        const Conversation clean = CleanConversation(config, folder);
        for (const Change& change : changes) {
            SCOPED_TRACE(ConfigName(config) + ", count byte " + std::to_string(change.count) +
                         (change.fault == Fault::Missing
                              ? std::string(" lost")
                              : " made " + std::to_string(change.count ^ change.mask)));
            const auto step = std::find_if(clean.steps.begin(), clean.steps.end(), [&](auto& s) {
                return s.direction == sim::Direction::HostToChip && s.role == Role::RequestHeader &&
                       s.value == change.count;
            });
            ASSERT_NE(step, clean.steps.end());
            SweepBench sweep(config, folder);
            if (change.fault == Fault::Missing) {
                sweep.bench.target.faults().dropByte(sim::Direction::HostToChip, step->position);
            } else {
                sweep.bench.target.faults().corruptByte(sim::Direction::HostToChip, step->position,
                                                        change.mask);
            }
            const RunResult result = sweep.run();
            EXPECT_NE(result, RunResult::Success);
            ExpectRunEndedAs(sweep, result,
                             Predict(clean, config.operation, sim::Direction::HostToChip,
                                     step->position, change.fault));
            sim::Chip& chip = sweep.bench.target.chip();
            for (std::uint16_t a = kResidentPartAddress;
                 a < kResidentImageAddress + ResidentRoutineImage.size(); ++a) {
                ASSERT_EQ(chip.ram(a), ResidentRoutineImage[a - kResidentImageAddress])
                    << "the resident part at $" << std::hex << a;
            }
            if (change.count == 0x20) {
                for (std::size_t i = 0; i < ResidentProgramOverlay.size(); ++i) {
                    ASSERT_EQ(
                        chip.ram(static_cast<std::uint16_t>(kResidentProgramOverlayAddress + i)),
                        ResidentProgramOverlay[i])
                        << "the program overlay, byte " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvo::reliability
