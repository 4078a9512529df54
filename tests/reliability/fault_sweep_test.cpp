// Every byte of every conversation, missing and corrupted: each operation from each source on
// each chip ends with the report the byte's place in the conversation calls for, through one
// run end that leaves the target unpowered and the window free, and leaves the buffer, file and
// chip as its operation promises.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "tests/reliability/case_fork.h"
#include "tests/reliability/conversation.h"
#include "tests/reliability/same_trace.h"
#include "tests/reliability/sweep_checks.h"
#include "tests/reliability/sweep_log.h"
#include "tests/reliability/sweep_plan.h"

namespace tarvo::reliability {
namespace {

using namespace std::chrono_literals;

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
    std::vector<sim::TraceEntry> cleanEntries;
    {
        SweepBench clean(config, folder);
        const RunResult result = clean.run();
        conversation = ReadConversation(clean.bench.target.trace(), config);
        ExpectRunEndedAs(clean, result, Completed(conversation));
        ASSERT_FALSE(HasFailure()) << "the clean run must pass before its bytes are taken apart";
        cleanEntries = clean.bench.target.trace().entries();
    }

    // A byte early in the conversation is faulted in a run replayed from power-on: the replay
    // is short and costs less than a fork. A later byte, or any byte of a session's second run
    // (whose replay runs the whole first one again) where forks are cheap, is faulted in a copy
    // forked from the clean run just before the byte goes on the line, which spares the replay of
    // everything before it. Either way the fault is the same and so is the judging. The forked
    // cases go first, while the process is small (under AddressSanitizer the replays grow it:
    // case_fork.h).
    SweepTally tally;
    std::vector<std::size_t> forked;
    std::vector<std::size_t> replayed;
    const auto script = [](SweepBench& sweep, const Step& step, Fault fault) {
        sim::Faults& faults = sweep.bench.target.faults();
        if (fault == Fault::Missing) {
            faults.dropByte(step.direction, step.position);
        } else {
            faults.corruptByte(step.direction, step.position);
        }
    };
    const auto counted = [&](const Outcome& expected, std::size_t failuresBefore) {
        ++tally.runs;
        tally.offConversation += expected.chipOffConversation;
        tally.failedCases += FailuresSoFar() != failuresBefore;
    };
    for (std::size_t index = 0; index < conversation.steps.size(); ++index) {
        const bool tried = plan.tries(conversation, index);
        tally.count(conversation, index, tried);
        if (tried) {
            const bool fork = ForkPays(index, conversation.sweptFrom > 0);
            (fork ? forked : replayed).push_back(index);
        }
    }

    // The clean run once more, forked before each of those bytes; each fork schedules the
    // next, so the copy's clock holds nothing the run would not.
    CaseFork fork;
    Outcome expected;
    SweepBench sweep(config, folder);
    std::function<void(std::size_t)> splitAt = [&](std::size_t k) {
        if (k == forked.size()) {
            return;
        }
        const Step& step = conversation.steps[forked[k]];
        // Faults strike by the byte's position, which the line counts when the frame begins.
        const sim::Time frameStart = step.arrival - sim::kByteTime;
        sweep.bench.target.scheduler().at(frameStart - 1ns, [&, k, &step = step] {
            for (Fault fault : {Fault::Missing, Fault::Corrupted}) {
                if (tally.failedCases >= kFailedCasesShown) {
                    return;
                }
                expected =
                    Predict(conversation, config.operation, step.direction, step.position, fault);
                const std::size_t failuresBefore = FailuresSoFar();
                if (fork.split(ConfigName(config) + ", " + Describe(step, fault))) {
                    script(sweep, step, fault);
                    return;
                }
                counted(expected, failuresBefore);
            }
            splitAt(k + 1);
        });
    };
    splitAt(0);
    try {
        const RunResult result = sweep.run();
        if (fork.inCopy()) {
            ExpectRunEndedAs(sweep, result, expected);
            fork.finish();
        }
        ExpectRunEndedAs(sweep, result, Completed(conversation));
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the run did not end: " << error.what();
        if (fork.inCopy()) {
            fork.finish();
        }
    }
    EXPECT_TRUE(SameTrace(sweep.bench.target.trace().entries(), cleanEntries))
        << "the run the cases were forked from was not the clean one";
    // Then the early bytes, each in a run replayed from power-on.
    for (const std::size_t index : replayed) {
        if (tally.failedCases >= kFailedCasesShown) {
            break;
        }
        const Step& step = conversation.steps[index];
        for (Fault fault : {Fault::Missing, Fault::Corrupted}) {
            SCOPED_TRACE(ConfigName(config) + ", " + Describe(step, fault));
            const std::size_t failuresBefore = FailuresSoFar();
            SweepBench replay(config, folder);
            script(replay, step, fault);
            const Outcome expected =
                Predict(conversation, config.operation, step.direction, step.position, fault);
            try {
                const RunResult result = replay.run();
                ExpectRunEndedAs(replay, result, expected);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the run did not end: " << error.what();
            }
            counted(expected, failuresBefore);
        }
    }
    PrintTally("fault sweep", ConfigName(config), plan, tally, "positions");
    RecordProperty("positions_tried", static_cast<int>(tally.openingTried + tally.routineTried));
}

INSTANTIATE_TEST_SUITE_P(AllRuns, FaultSweepTest, ::testing::ValuesIn(AllSweepConfigs()),
                         [](const auto& info) { return ConfigName(info.param); });

}  // namespace
}  // namespace tarvo::reliability
