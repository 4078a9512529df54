// Every byte of every conversation, missing and corrupted: each operation from each source on
// each chip ends with the report the byte's place in the conversation calls for, through one
// run end that leaves the target unpowered and the window free, and leaves the buffer, file and
// chip as its operation promises.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "tests/reliability/conversation.h"
#include "tests/reliability/sweep_checks.h"
#include "tests/reliability/sweep_log.h"
#include "tests/reliability/sweep_plan.h"

namespace tarvo::reliability {
namespace {

std::string Describe(const Step& step, Fault fault) {
    std::ostringstream text;
    text << (step.direction == sim::Direction::HostToChip ? "host" : "chip") << " byte "
         << step.position << " ($" << std::hex << std::uppercase << int(step.value) << std::dec
         << ", " << RoleName(step.role) << ") "
         << (fault == Fault::Missing ? "missing" : "corrupted");
    return text.str();
}

class FaultSweepTest : public ::testing::TestWithParam<SweepConfig> {};

TEST_P(FaultSweepTest, EveryMissingOrCorruptedByteEndsWithItsReport) {
    const SweepConfig config = GetParam();
    const SweepPlan plan = SweepPlan::FromEnvironment();
    testing::TempFolder folder;

    Conversation conversation;
    {
        SweepBench clean(config, folder);
        const RunResult result = clean.run();
        conversation = ReadConversation(clean.bench.target.trace(), config);
        ExpectRunEndedAs(clean, result, Completed(conversation));
        ASSERT_FALSE(HasFailure()) << "the clean run must pass before its bytes are taken apart";
    }

    SweepTally tally;
    for (std::size_t index = 0; index < conversation.steps.size(); ++index) {
        const bool tried = plan.tries(conversation, index);
        tally.count(conversation, index, tried);
        if (!tried || tally.failedCases >= kFailedCasesShown) {
            continue;
        }
        const Step& step = conversation.steps[index];
        for (Fault fault : {Fault::Missing, Fault::Corrupted}) {
            SCOPED_TRACE(ConfigName(config) + ", " + Describe(step, fault));
            const std::size_t failuresBefore = FailuresSoFar();
            SweepBench sweep(config, folder);
            sim::Faults& faults = sweep.bench.target.faults();
            if (fault == Fault::Missing) {
                faults.dropByte(step.direction, step.position);
            } else {
                faults.corruptByte(step.direction, step.position);
            }
            const Outcome expected =
                Predict(conversation, config.operation, step.direction, step.position, fault);
            try {
                const RunResult result = sweep.run();
                ExpectRunEndedAs(sweep, result, expected);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the run did not end: " << error.what();
            }
            ++tally.runs;
            tally.offConversation += expected.chipOffConversation;
            tally.failedCases += FailuresSoFar() != failuresBefore;
        }
    }
    PrintTally("fault sweep", ConfigName(config), plan, tally, "positions");
    RecordProperty("positions_tried", static_cast<int>(tally.openingTried + tally.routineTried));
}

INSTANTIATE_TEST_SUITE_P(AllRuns, FaultSweepTest, ::testing::ValuesIn(AllSweepConfigs()),
                         [](const auto& info) { return ConfigName(info.param); });

}  // namespace
}  // namespace tarvo::reliability
