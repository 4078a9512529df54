// Reading a host's requests back out of the trace of a real conversation.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "tests/sim/chip_bench.h"
#include "tests/sim/routine_images.h"

namespace simtest {
namespace {

void sendAll(ChipBench& bench, std::initializer_list<int> bytes) {
    for (int value : bytes) {
        ASSERT_TRUE(bench.sendToRoutine(static_cast<std::uint8_t>(value)));
    }
}

TEST(TraceHelpers, FindTheRangeRequestsOfEveryReadRun) {
    ChipBench bench;
    ASSERT_TRUE(bench.startRoutine(kReadImage));
    sendAll(bench, {0x00, 0xEC, 0x00, 0xEC, 0x1F});
    bench.runFor(100ms);
    bench.skipReceived();
    sendAll(bench, {0x00, 0xFF, 0xF0, 0xFF, 0xFF});
    bench.runFor(100ms);
    bench.skipReceived();
    sendAll(bench, {0x00, 0xF0});  // incomplete when the power goes
    bench.powerDown();
    bench.runFor(100ms);
    bench.skipReceived();
    // A second run, this time with the program routine: its blocks are no range requests.
    ASSERT_TRUE(bench.startRoutine(kProgramImage));
    sendAll(bench, {0x02, 0xEC, 0x40, 0xEC, 0x41, 0x12, 0x34});
    bench.runFor(100ms);
    bench.skipReceived();
    bench.powerDown();
    ASSERT_TRUE(bench.startRoutine(kReadImage));
    sendAll(bench, {0x00, 0xF6, 0x00, 0xF6, 0x00});
    bench.runFor(100ms);
    bench.skipReceived();

    const std::vector<sim::RangeRequest> expected{
        {0xEC00, 0xEC1F}, {0xFFF0, 0xFFFF}, {0xF600, 0xF600}};
    EXPECT_EQ(sim::RangeRequests(bench.trace), expected);
    const std::vector<sim::ProgramBlock> blocks{{0xEC40, 0xEC41, {0x12, 0x34}}};
    EXPECT_EQ(sim::ProgramBlocks(bench.trace), blocks);
    EXPECT_EQ(sim::EraseRequests(bench.trace), 0);
}

TEST(TraceHelpers, CountEraseCommandsAndFormatEveryByte) {
    ChipBench bench;
    ASSERT_TRUE(bench.startRoutine(kEraseImage));
    sendAll(bench, {0x02});
    ASSERT_EQ(bench.read(), 0x06);
    EXPECT_EQ(sim::EraseRequests(bench.trace), 1);

    const std::string text = sim::FormatTrace(bench.trace);
    // The power-on, then the first security byte from the host (the monitor listening since
    // its start-up) and the monitor's echo.
    EXPECT_EQ(text.rfind("0 power on\n2000 host FF ready 2000\n3250 chip FF\n", 0), 0u)
        << text.substr(0, 80);
    EXPECT_NE(text.find(" chip 06\n"), std::string::npos);
    const auto lines = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(lines, static_cast<long>(bench.trace.entries().size() + 1));
}

// A long conversation: a read routine asked for the whole JK3 flash, again and again.
void ReadTheFlashRepeatedly(ChipBench& bench, int times) {
    ASSERT_TRUE(bench.startRoutine(kReadImage));
    for (int i = 0; i < times; ++i) {
        for (int block = 0xEC00; block < 0xFC00; block += 0x100) {
            sendAll(bench, {0x00, block >> 8, 0x00, block >> 8, 0xFF});
            bench.runFor(300ms);
            bench.skipReceived();
        }
    }
    bench.powerDown();
    bench.runFor(10ms);
}

TEST(TraceKeepingOnlyRecentEntries, StaysBoundedAndStreamsEveryEntryOnceAsTheWholeTraceWould) {
    ChipBench whole;
    ReadTheFlashRepeatedly(whole, 3);
    ASSERT_GT(whole.trace.entries().size(), 10000u);

    ChipBench bounded;
    std::ostringstream streamed;
    bounded.trace.keepOnlyRecent(&streamed);
    ReadTheFlashRepeatedly(bounded, 3);
    EXPECT_EQ(bounded.trace.entries().size(), whole.trace.entries().size())
        << "every entry counted";
    const auto kept = std::distance(bounded.trace.entries().begin(), bounded.trace.entries().end());
    EXPECT_LE(kept, static_cast<long>(2 * sim::Trace::kRecentEntries));
    EXPECT_LE(bounded.trace.powerEvents().size(), 2 * sim::Trace::kRecentEntries);
    bounded.trace.finish();
    EXPECT_EQ(streamed.str(), sim::FormatTrace(whole.trace));

    // Nobody asked for a trace: nothing is written anywhere, and as little is kept.
    ChipBench untraced;
    untraced.trace.keepOnlyRecent();
    ReadTheFlashRepeatedly(untraced, 3);
    EXPECT_LE(std::distance(untraced.trace.entries().begin(), untraced.trace.entries().end()),
              static_cast<long>(2 * sim::Trace::kRecentEntries));
}

}  // namespace
}  // namespace simtest
