#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

#include "sim/action.h"
#include "sim/scheduler.h"

namespace {

using namespace std::chrono_literals;

// A capture held in the action itself and one too large for it, on the heap: each runs where
// it was moved to, and its captured state is let go exactly once, when the last holder ends or
// is given another action.
TEST(Action, RunsAfterMovesAndLetsItsCaptureGoOnce) {
    struct Case {
        const char* what;
        bool large;
    };
    for (const Case& c : {Case{"held inline", false}, Case{"held on the heap", true}}) {
        SCOPED_TRACE(c.what);
        auto state = std::make_shared<int>(0);
        std::array<char, 2 * sim::Action::kInlineSize> padding{};
        sim::Action first;
        if (c.large) {
            first = [state, padding] { *state += 1 + padding[0]; };
        } else {
            first = [state] { ++*state; };
        }
        EXPECT_EQ(state.use_count(), 2);
        sim::Action second(std::move(first));
        EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): a moved-from action is empty
        second();
        sim::Action third;
        third = std::move(second);
        third();
        EXPECT_EQ(*state, 2);
        EXPECT_EQ(state.use_count(), 2);
        third = [] {};
        EXPECT_EQ(state.use_count(), 1);
    }
}

// The queue lets an action's captures go as soon as it has run or been withdrawn, not when its
// place is taken again: a capture may own what must end with the run (a file, a fork's pipe).
TEST(Action, TheQueueLetsCapturesGoWhenTheActionRanOrWasWithdrawn) {
    sim::Scheduler scheduler;
    auto ran = std::make_shared<int>(0);
    auto withdrawn = std::make_shared<int>(0);
    auto withdrawnByOwner = std::make_shared<int>(0);
    int owner = 0;
    scheduler.at(sim::Time{1ms}, [ran] { ++*ran; });
    const auto id = scheduler.at(sim::Time{2ms}, [withdrawn] { ++*withdrawn; });
    scheduler.at(
        sim::Time{3ms}, [withdrawnByOwner] { ++*withdrawnByOwner; }, &owner);
    scheduler.runNext();
    scheduler.cancel(id);
    scheduler.cancelAll(&owner);
    EXPECT_EQ(*ran, 1);
    EXPECT_EQ(ran.use_count(), 1);
    EXPECT_EQ(withdrawn.use_count(), 1);
    EXPECT_EQ(withdrawnByOwner.use_count(), 1);
    EXPECT_EQ(*withdrawn + *withdrawnByOwner, 0);
}

}  // namespace
