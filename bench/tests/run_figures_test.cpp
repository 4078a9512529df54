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

}  // namespace
}  // namespace tarvo::bench
