#include "bench/trace_steps.h"

#include <gtest/gtest.h>

namespace tarvo::bench {
namespace {

TEST(TraceStepsTest, VerifyRunsFromItsCommandEntryToTheLastByteAfterIt) {
    const std::string trace =
        "# time in ms, ...\n"
        "     250.000  DTR on\n"
        "    1000.000  command program\n"
        "    1001.500  -> 20\n"
        "    9000.000  <- 06\n"
        "    9000.250  command verify\n"
        "    9000.300  idle 35 us\n"
        "    9001.000  -> 8D\n"
        "    9210.750  <- **\n"
        "    9210.750  DTR off\n"
        "    9460.750  RTS on\n";
    const auto seconds = VerifySecondsInTrace(trace);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 0.2105, 1e-9);

    EXPECT_FALSE(VerifySecondsInTrace("    1.000  command program\n    2.000  -> 20\n"));
    EXPECT_FALSE(VerifySecondsInTrace("    1.000  -> 20\n    2.000  command verify\n"));
}

TEST(TraceStepsTest, TheFastLinesSpeedIsTheOneTheBaudEntriesChangedTo) {
    struct Case {
        const char* trace;
        std::optional<unsigned> baud;
    };
    const Case cases[] = {
        {"    1.000  -> 20\n", 9600u},
        {"    1.000  baud 57600\n    2.000  -> 20\n    3.000  baud 9600\n", 57600u},
        // A refused change left the line where it was.
        {"    1.000  baud 57600 refused: no\n    2.000  baud 38400\n", 38400u},
        // auto stepped down: the pin's frames went at two speeds.
        {"    1.000  baud 57600\n    2.000  baud 9600\n    3.000  baud 38400\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FastLineBaudInTrace(c.trace), c.baud) << c.trace;
    }
}

}  // namespace
}  // namespace tarvo::bench
