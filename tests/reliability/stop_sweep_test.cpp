// The operator's stop at every wait of every run. Answered Yes, the run ends as a user stop with
// the target unpowered and the state its failure table names; answered No, it goes on and
// completes exactly as the undisturbed run did, byte for byte and to the nanosecond, since the
// wait keeps the time limit it had. A stop during a power-switching wait asks nothing: it only
// shortens that wait.

#include <gtest/gtest.h>

#include <functional>

#include "link/byte_link.h"
#include "tests/reliability/case_fork.h"
#include "tests/reliability/conversation.h"
#include "tests/reliability/same_trace.h"
#include "tests/reliability/sweep_checks.h"
#include "tests/reliability/sweep_log.h"
#include "tests/reliability/sweep_plan.h"

namespace tarvo::reliability {
namespace {

using namespace std::chrono_literals;

// Well inside every byte wait: the shortest, for a byte on the wire, lasts a frame (1.04 ms).
constexpr sim::Time kBeforeArrival = 100us;

enum class Moment {
    WhileWaiting,  // for the step's byte
    WithTheByte,   // due the moment the byte arrives: the question comes with the byte waiting
};

struct CleanRun {
    Conversation conversation;
    std::vector<sim::TraceEntry> entries;
    std::vector<sim::PowerEvent> power;
    // What the clean run leaves: worked out once, since every No of the sweep is judged by it.
    Outcome completed;
};

class StopSweepTest : public ::testing::TestWithParam<SweepConfig> {
protected:
    void SetUp() override {
        SweepBench sweep(GetParam(), folder_);
        const RunResult result = sweep.run();
        clean_.conversation = ReadConversation(sweep.bench.target.trace(), GetParam());
        clean_.completed = Completed(clean_.conversation);
        ExpectRunEndedAs(sweep, result, clean_.completed);
        clean_.entries = sweep.bench.target.trace().entries();
        clean_.power = sweep.bench.target.trace().powerEvents();
        ASSERT_GE(clean_.power.size(), 3u);
    }

    // The click scheduled so that it meets the host at `moment` of step `index`.
    void scheduleStop(SweepBench& sweep, std::size_t index, Moment moment) {
        SimulatedTarget& target = sweep.bench.target;
        Session& session = sweep.bench.session;
        const sim::Time arrival = clean_.conversation.steps[index].arrival;
        if (moment == Moment::WhileWaiting) {
            target.at(arrival - kBeforeArrival, [&session] { PowerOffClick(session); });
            return;
        }
        // Scheduled from inside the wait, the click falls due at the byte's arrival but after
        // it, so the byte is waiting when the host meets the click.
        target.scheduler().at(arrival - kBeforeArrival, [&target, &session, arrival] {
            target.at(arrival, [&session] { PowerOffClick(session); });
        });
    }

    // Yes: a user stop that leaves what had come before step `index`. No: the clean run.
    void expectStopAnswered(SweepBench& sweep, RunResult result, bool yes, std::size_t index) {
        if (yes) {
            ExpectRunEndedAs(sweep, result, StoppedAt(clean_.conversation, index));
            return;
        }
        ExpectRunEndedAs(sweep, result, clean_.completed);
        EXPECT_TRUE(SameTrace(sweep.bench.target.trace().entries(), clean_.entries))
            << "the conversation changed";
        EXPECT_TRUE(SamePower(sweep.bench.target.trace().powerEvents(), clean_.power));
    }

    testing::TempFolder folder_;
    CleanRun clean_;
};

TEST_P(StopSweepTest, YesEndsAsAUserStopAndNoCompletesUnchanged) {
    const SweepConfig config = GetParam();
    const SweepPlan plan = SweepPlan::FromEnvironment();
    const std::vector<Step>& steps = clean_.conversation.steps;
    SweepTally tally;
    // A wait early in the conversation is stopped in a run replayed from power-on: the replay
    // is short and costs less than a fork. A later wait, or any wait of a session's second run
    // (whose replay runs the whole first one again) where forks are cheap, is stopped in a copy
    // forked from the clean run just before the click, which spares the replay of everything before
    // it. Either way the click and the answer are the same, and so is the judging. The forked cases
    // go first, while the process is small (under AddressSanitizer the replays grow it:
    // case_fork.h).
    const auto describe = [&](std::size_t index, Moment moment, bool yes) {
        return ConfigName(config) + ", step " + std::to_string(index) +
               (moment == Moment::WhileWaiting ? " while waiting" : " with the byte") +
               (yes ? ", Yes" : ", No");
    };
    std::vector<std::size_t> forked;
    std::vector<std::size_t> replayed;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const bool tried = plan.tries(clean_.conversation, index);
        tally.count(clean_.conversation, index, tried);
        if (tried) {
            const bool fork = ForkPays(index, clean_.conversation.sweptFrom > 0);
            (fork ? forked : replayed).push_back(index);
        }
    }
    // The clean run once more, forked before each of those waits; each fork schedules the
    // next, so the copy's clock holds nothing the run would not.
    CaseFork fork;
    std::size_t caseIndex = 0;
    bool caseYes = false;
    SweepBench sweep(config, folder_);
    std::function<void(std::size_t)> splitAt = [&](std::size_t k) {
        if (k == forked.size()) {
            return;
        }
        const std::size_t index = forked[k];
        // Before the earlier of the two moments the click is scheduled for.
        const sim::Time before = steps[index].arrival - kBeforeArrival - 1ns;
        sweep.bench.target.scheduler().at(before, [&, k, index] {
            for (Moment moment : {Moment::WhileWaiting, Moment::WithTheByte}) {
                for (bool yes : {true, false}) {
                    if (tally.failedCases >= kFailedCasesShown) {
                        return;
                    }
                    const std::size_t failuresBefore = FailuresSoFar();
                    if (fork.split(describe(index, moment, yes))) {
                        scheduleStop(sweep, index, moment);
                        sweep.bench.panel.answerNext({yes});
                        caseIndex = index;
                        caseYes = yes;
                        return;
                    }
                    ++tally.runs;
                    tally.failedCases += FailuresSoFar() != failuresBefore;
                }
            }
            splitAt(k + 1);
        });
    };
    splitAt(0);
    try {
        const RunResult result = sweep.run();
        if (fork.inCopy()) {
            EXPECT_EQ(sweep.bench.panel.questions.size(), 1u);
            expectStopAnswered(sweep, result, caseYes, caseIndex);
            fork.finish();
        }
        EXPECT_TRUE(sweep.bench.panel.questions.empty());
        ExpectRunEndedAs(sweep, result, clean_.completed);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the run did not end: " << error.what();
        if (fork.inCopy()) {
            fork.finish();
        }
    }
    EXPECT_TRUE(SameTrace(sweep.bench.target.trace().entries(), clean_.entries))
        << "the run the cases were forked from was not the clean one";
    EXPECT_TRUE(SamePower(sweep.bench.target.trace().powerEvents(), clean_.power));
    // Then the early waits, each in a run replayed from power-on.
    for (const std::size_t index : replayed) {
        if (tally.failedCases >= kFailedCasesShown) {
            break;
        }
        for (Moment moment : {Moment::WhileWaiting, Moment::WithTheByte}) {
            for (bool yes : {true, false}) {
                SCOPED_TRACE(describe(index, moment, yes));
                const std::size_t failuresBefore = FailuresSoFar();
                SweepBench replay(config, folder_);
                scheduleStop(replay, index, moment);
                replay.bench.panel.answerNext({yes});
                try {
                    const RunResult result = replay.run();
                    EXPECT_EQ(replay.bench.panel.questions.size(), 1u);
                    expectStopAnswered(replay, result, yes, index);
                } catch (const std::exception& error) {
                    ADD_FAILURE() << "the run did not end: " << error.what();
                }
                ++tally.runs;
                tally.failedCases += FailuresSoFar() != failuresBefore;
            }
        }
    }
    PrintTally("stop sweep ", ConfigName(config), plan, tally, "byte waits");
    RecordProperty("waits_tried", static_cast<int>(tally.openingTried + tally.routineTried));
}

// The three waits that switch the target's power: off for 2.5 s and on for 1 s before the
// security code, and off for 0.25 s at the run end.
TEST_P(StopSweepTest, AStopDuringAPowerWaitOnlyShortensIt) {
    const SweepConfig config = GetParam();
    if (config.second) {
        GTEST_SKIP() << "a session's second run has no power cycle of its own";
    }
    const auto clean = clean_.power.end() - 3;  // off, on, off
    enum Wait { PowerOff, PowerOn, RunEnd };
    for (Wait wait : {PowerOff, PowerOn, RunEnd}) {
        SCOPED_TRACE(ConfigName(config) + ", power wait " + std::to_string(wait));
        const sim::Time click = clean[wait].time + (wait == PowerOff  ? 1250ms
                                                    : wait == PowerOn ? 500ms
                                                                      : 125ms);
        SweepBench sweep(config, folder_);
        sweep.bench.clickPowerOffAt(click);
        const RunResult result = sweep.run();
        EXPECT_TRUE(sweep.bench.panel.questions.empty());
        const auto& seen = sweep.bench.target.trace().powerEvents();
        ASSERT_GE(seen.size(), 3u);
        const auto run = seen.end() - 3;
        switch (wait) {
            case PowerOff:
                EXPECT_EQ(run[1].time, click) << "the power-off wait was not cut at the click";
                // The stop stays raised, so the power-on wait ends at once as well, and the
                // chip, still starting, misses the code: the run goes on and fails.
                EXPECT_EQ(sweep.bench.target.trace().entries().front().time, click);
                EXPECT_NE(result, RunResult::UserStopped);
                EXPECT_NE(result, RunResult::Success);
                ExpectOneRunEnd(sweep);
                break;
            case PowerOn:
                EXPECT_EQ(sweep.bench.target.trace().entries().front().time, click)
                    << "the power-on wait was not cut at the click";
                ExpectRunEndedAs(sweep, result, clean_.completed);
                break;
            case RunEnd:
                EXPECT_EQ(sweep.bench.target.now(), click)
                    << "the run end's power-off wait was not cut at the click";
                ExpectRunEndedAs(sweep, result, clean_.completed);
                break;
        }
    }
}

// A click that falls due just as the power-on wait ends is met by the first send of the code:
// Yes leaves that byte unsent, No sends it.
TEST_P(StopSweepTest, AStopMetByTheFirstSendOfTheCode) {
    const SweepConfig config = GetParam();
    if (config.second) {
        GTEST_SKIP() << "a session's second run sends no code";
    }
    const sim::Time powerOnEnd = clean_.entries.front().time;
    for (bool yes : {true, false}) {
        SCOPED_TRACE(ConfigName(config) + (yes ? ", Yes" : ", No"));
        SweepBench sweep(config, folder_);
        SimulatedTarget& target = sweep.bench.target;
        Session& session = sweep.bench.session;
        target.scheduler().at(powerOnEnd - kBeforeArrival, [&target, &session, powerOnEnd] {
            target.at(powerOnEnd, [&session] { PowerOffClick(session); });
        });
        sweep.bench.panel.answerNext({yes});
        const RunResult result = sweep.run();
        EXPECT_EQ(sweep.bench.panel.questions.size(), 1u);
        if (yes) {
            EXPECT_TRUE(sweep.bench.target.trace().entries().empty()) << "the code went out";
        }
        expectStopAnswered(sweep, result, yes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllRuns, StopSweepTest, ::testing::ValuesIn(AllSweepConfigs()),
                         [](const auto& info) { return ConfigName(info.param); });

}  // namespace
}  // namespace tarvo::reliability
