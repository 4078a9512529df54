#include <gtest/gtest.h>

#include "simlink/real_time_runner.h"

namespace {

using namespace std::chrono_literals;
using Clock = tarvo::RealTimeRunner::Clock;

TEST(RealTimeRunner, PacedRunsNothingBeforeTheWallClockReachesIt) {
    sim::Scheduler scheduler;
    tarvo::RealTimeRunner runner(scheduler, false);
    int ran = 0;
    scheduler.at(sim::Time(1ms), [&] { ++ran; });
    runner.runDue(Clock(500us));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(runner.untilNext(Clock(500us)), Clock(500us));
    runner.runDue(Clock(1ms));
    EXPECT_EQ(ran, 1);
    runner.catchUp(Clock(7ms));
    EXPECT_EQ(scheduler.now(), 7ms);
}

TEST(RealTimeRunner, FastSkipsShortGapsAndWaitsOutLongOnes) {
    sim::Scheduler scheduler;
    tarvo::RealTimeRunner runner(scheduler, true);
    std::vector<sim::Time> ran;
    // A reply a frame later, then an erase that takes 1.6 s.
    scheduler.at(sim::Time(1ms), [&] {
        ran.push_back(scheduler.now());
        scheduler.after(1600ms, [&] { ran.push_back(scheduler.now()); });
    });
    runner.runDue(Clock(0));
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(runner.untilNext(Clock(0)), Clock(1600ms));
    runner.runDue(Clock(1590ms));  // the last few milliseconds are skipped like any short gap
    EXPECT_EQ(ran.size(), 1u);
    runner.runDue(Clock(1600ms));
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], 1601ms);
}

}  // namespace
