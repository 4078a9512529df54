#include <gtest/gtest.h>

#include <string>

#include "sim/scheduler.h"

namespace {

using namespace std::chrono_literals;

TEST(Scheduler, RunsActionsInTimeOrderAndSameTimeActionsInTheOrderScheduled) {
    sim::Scheduler scheduler;
    std::string order;
    scheduler.at(sim::Time{20ms}, [&] { order += 'c'; });
    scheduler.at(sim::Time{10ms}, [&] { order += 'a'; });
    scheduler.at(sim::Time{10ms}, [&] {
        order += 'b';
        scheduler.after(0ms, [&] { order += 'x'; });  // now, after what is already due now
    });
    const auto cancelled = scheduler.at(sim::Time{15ms}, [&] { order += '!'; });
    scheduler.cancel(cancelled);
    int owner = 0;
    scheduler.at(
        sim::Time{12ms}, [&] { order += '?'; }, &owner);
    scheduler.cancelAll(&owner);
    while (scheduler.runNext()) {
    }
    EXPECT_EQ(order, "abxc");
    EXPECT_EQ(scheduler.now(), sim::Time{20ms});
}

TEST(Scheduler, AdvancesNeitherBackwardsNorPastAQueuedAction) {
    sim::Scheduler scheduler;
    scheduler.advanceTo(sim::Time{5ms});
    scheduler.advanceTo(sim::Time{3ms});
    EXPECT_EQ(scheduler.now(), sim::Time{5ms});
    scheduler.at(sim::Time{1ms}, [] {});  // the past is taken as now
    EXPECT_EQ(scheduler.nextTime(), sim::Time{5ms});
    scheduler.at(sim::Time{8ms}, [] {});
    scheduler.runNext();
    scheduler.advanceTo(sim::Time{9ms});
    EXPECT_EQ(scheduler.now(), sim::Time{8ms});
}

// An id stays its action's alone: withdrawing an action that already ran leaves the one that
// took its place in the queue, and thousands of timers started and withdrawn (as every byte
// wait does) leave the order of what remains as it was.
TEST(Scheduler, AnOldIdWithdrawsNothingAndWithdrawnTimersLeaveTheOrderAlone) {
    sim::Scheduler scheduler;
    std::string order;
    const auto ran = scheduler.at(sim::Time{1ms}, [&] { order += 'a'; });
    scheduler.runNext();
    scheduler.at(sim::Time{2ms}, [&] { order += 'b'; });
    scheduler.cancel(ran);
    scheduler.cancel(0);
    scheduler.at(sim::Time{9ms}, [&] { order += 'd'; });
    scheduler.at(sim::Time{3ms}, [&] { order += 'c'; });
    for (int i = 0; i < 5000; ++i) {
        scheduler.cancel(
            scheduler.at(sim::Time{std::chrono::microseconds(2500 + i)}, [&] { order += '!'; }));
    }
    EXPECT_EQ(scheduler.nextTime(), sim::Time{2ms});
    while (scheduler.runNext()) {
    }
    EXPECT_EQ(order, "abcd");
    EXPECT_TRUE(scheduler.empty());
    EXPECT_EQ(scheduler.nextTime(), std::nullopt);
}

}  // namespace
