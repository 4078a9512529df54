#pragma once
// The figures a sweep prints: how many cases it tried, where, and with what result.

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <string>

#include "tests/reliability/sweep_plan.h"

namespace tarvo::reliability {

struct SweepTally {
    std::size_t openingTried = 0, openingAll = 0;
    std::size_t routineTried = 0, routineAll = 0;
    std::size_t runs = 0;
    std::size_t offConversation = 0;
    std::size_t failedCases = 0;

    void count(const Conversation& conversation, std::size_t index, bool tried) {
        const bool opening = index < conversation.routineStart;
        (opening ? openingAll : routineAll) += 1;
        if (tried) {
            (opening ? openingTried : routineTried) += 1;
        }
    }
};

inline void PrintTally(const std::string& sweep, const std::string& config, const SweepPlan& plan,
                       const SweepTally& tally, const char* unit) {
    std::cout << "[ " << sweep << " ] " << config << " (" << plan.name()
              << "): " << tally.openingTried + tally.routineTried << " " << unit << " tried of "
              << tally.openingAll + tally.routineAll << " (opening " << tally.openingTried << "/"
              << tally.openingAll << ", routine " << tally.routineTried << "/" << tally.routineAll
              << "), " << tally.runs << " runs";
    if (tally.offConversation > 0) {
        std::cout << ", " << tally.offConversation << " with the chip thrown off its conversation";
    }
    std::cout << std::endl;
}

// Stops a sweep that has gone wrong from burying the first failures under thousands more.
inline constexpr std::size_t kFailedCasesShown = 12;

// The failures the running test has recorded so far, to tell which cases added some.
inline std::size_t FailuresSoFar() {
    return static_cast<std::size_t>(
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count());
}

}  // namespace tarvo::reliability
