// The figures the whole-job table prints: a median that one slow run does not move, and a
// step's time as the difference of two jobs, with bounds that hold every pairing of runs.
#include "bench/run_figures.h"

#include <gtest/gtest.h>

namespace tarvo::bench {
namespace {

TEST(RunFiguresTest, MedianMinAndMaxWhateverTheOrderOfTheRuns) {
    struct Case {
        std::vector<double> seconds;
        double median, min, max;
    };
    const Case cases[] = {
        {{10.9}, 10.9, 10.9, 10.9},
        {{11.0, 10.0, 30.0}, 11.0, 10.0, 30.0},        // one slow run leaves the median
        {{12.0, 10.0, 11.0, 13.0}, 11.5, 10.0, 13.0},  // even: the middle two's mean
        {{33.3, 33.3, 10.9, 33.3, 34.0}, 33.3, 10.9, 34.0},
    };
    for (const Case& c : cases) {
        const auto f = FiguresOf(c.seconds);
        ASSERT_TRUE(f);
        EXPECT_DOUBLE_EQ(f->median, c.median);
        EXPECT_DOUBLE_EQ(f->min, c.min);
        EXPECT_DOUBLE_EQ(f->max, c.max);
        EXPECT_EQ(f->runs, static_cast<int>(c.seconds.size()));
    }
    EXPECT_FALSE(FiguresOf({}));
}

TEST(RunFiguresTest, AStepIsTheDifferenceOfTheMediansWithinTheWidestPairings) {
    const auto with = FiguresOf({11.0, 10.9, 11.2});
    const auto without = FiguresOf({10.5, 10.4, 10.45});
    const auto step = StepFigures(with, without);
    ASSERT_TRUE(step);
    EXPECT_NEAR(step->median, 11.0 - 10.45, 1e-9);
    EXPECT_NEAR(step->min, 10.9 - 10.5, 1e-9);
    EXPECT_NEAR(step->max, 11.2 - 10.4, 1e-9);
    EXPECT_LE(step->min, step->median);
    EXPECT_GE(step->max, step->median);
    EXPECT_EQ(step->runs, 3);

    EXPECT_FALSE(StepFigures(with, std::nullopt));
    EXPECT_FALSE(StepFigures(std::nullopt, without));
}

}  // namespace
}  // namespace tarvo::bench
