// The monitor's timing on the line as the chip's data sheets give it: one idle bit time after
// each frame it sends, an 11-bit cancel window after each command, READ data two bit times
// after that. A host that sends sooner is not heard.
#include <gtest/gtest.h>

#include "sim/monitor.h"
#include "tests/sim/chip_bench.h"

namespace simtest {
namespace {

using sim::kBitTime;
using sim::kByteTime;

constexpr sim::Time kCancelWindow = sim::kMonitorCancelWindowBits * kBitTime;

// Powered, past the blank code and its break, with nothing left unread.
void passSecurity(ChipBench& bench) {
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
}

// Sends `value` exactly `delay` after the last byte the host received, whatever the timing asks.
void sendAfterLastArrival(ChipBench& bench, sim::Time delay, std::uint8_t value) {
    const sim::Time due = bench.arrivals.back().time + delay;
    bench.runFor(due - bench.scheduler.now());
    bench.line.hostWrite(value);
}

TEST(MonitorTiming, AByteTooSoonAfterTheMonitorsLastFrameIsNotHeard) {
    // Each case ends with the monitor's last frame just in; the probe is a READ of $0080.
    struct Case {
        const char* name;
        void (*lead)(ChipBench&);
        sim::Time tooSoon;  // the probe then is missed
        sim::Time inTime;   // the probe then is heard
    };
    const Case cases[] = {
        {"after an echo", [](ChipBench& b) { ASSERT_TRUE(b.sendEchoed(0x4A)); },
         kBitTime - sim::Time{1000}, kBitTime},
        {"after the break that ends the security code", [](ChipBench&) {},
         kBitTime - sim::Time{1000}, kBitTime},
        {"after READ's data", [](ChipBench& b) { ASSERT_EQ(b.monitorRead(0x0080), 0x7F); },
         kBitTime - sim::Time{1000}, kBitTime},
        {"in WRITE's cancel window",
         [](ChipBench& b) {
             ASSERT_TRUE(b.sendEchoed(0x49) && b.sendEchoed(0x00) && b.sendEchoed(0x90) &&
                         b.sendEchoed(0x5A));
         },
         kCancelWindow - sim::Time{1000}, kCancelWindow},
        {"in IWRITE's cancel window",
         [](ChipBench& b) { ASSERT_TRUE(b.sendEchoed(0x19) && b.sendEchoed(0x5A)); }, sim::Time{0},
         kCancelWindow},
    };
    for (const Case& c : cases) {
        for (const bool soon : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (soon ? ", too soon" : ", in time"));
            ChipBench bench;
            passSecurity(bench);
            c.lead(bench);
            bench.skipReceived();
            const std::size_t missedBefore = bench.chip.missedBytes();
            // In the lead-in's cases the probe's first byte starts a new command; after the
            // lone READ command byte it is READ's address high byte instead.
            sendAfterLastArrival(bench, soon ? c.tooSoon : c.inTime, 0x4A);
            if (soon) {
                EXPECT_EQ(bench.read(), 0x4A);  // the line's echo only
                EXPECT_FALSE(bench.read(50ms).has_value());
                EXPECT_EQ(bench.chip.missedBytes(), missedBefore + 1);
                EXPECT_TRUE(bench.trace.entries().back().missed);
            } else {
                EXPECT_EQ(bench.read(), 0x4A);
                EXPECT_EQ(bench.read(), 0x4A);  // the monitor's echo
                EXPECT_EQ(bench.chip.missedBytes(), missedBefore);
            }
        }
    }
}

TEST(MonitorTiming, ReadDataComesThirteenBitTimesAfterTheLastEcho) {
    ChipBench bench;
    passSecurity(bench);
    ASSERT_TRUE(bench.sendEchoed(0x4A) && bench.sendEchoed(0x00) && bench.sendEchoed(0x80));
    const sim::Time lastEcho = bench.arrivals.back().time;
    ASSERT_EQ(bench.read(), 0x7F);
    // Arrival is the frame's end: 11 bits of cancel window, 2 of turnaround, then the frame.
    EXPECT_EQ(bench.arrivals.back().time - lastEcho, 13 * kBitTime + kByteTime);

    // READSP's two bytes come the same way, the second two bit times after the first.
    ASSERT_TRUE(bench.sendEchoed(0x0C));
    const sim::Time spEcho = bench.arrivals.back().time;
    ASSERT_TRUE(bench.read().has_value());
    ASSERT_TRUE(bench.read().has_value());
    EXPECT_EQ(bench.arrivals.back().time - spEcho, 13 * kBitTime + 2 * kByteTime + 2 * kBitTime);
}

TEST(MonitorTiming, ABreakInTheCancelWindowCancelsTheCommand) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> command;
        sim::Time breakAfter;  // from the last echo
    };
    const Case cases[] = {
        {"WRITE, break at once", {0x49, 0x00, 0x90, 0x5A}, kBitTime},
        {"WRITE, break at the window's last moment",
         {0x49, 0x00, 0x90, 0x5A},
         kCancelWindow - sim::Time{1}},
        {"READ", {0x4A, 0x00, 0x80}, 3 * kBitTime},
        {"RUN", {0x28}, 2 * kBitTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChipBench bench;
        passSecurity(bench);
        ASSERT_TRUE(bench.monitorWrite(0x0090, 0x11));
        for (std::uint8_t value : c.command) {
            ASSERT_TRUE(bench.sendEchoed(value));
        }
        const sim::Time lastEcho = bench.arrivals.back().time;
        bench.runFor(lastEcho + c.breakAfter - bench.scheduler.now());
        bench.line.hostWriteBreak();
        const sim::Time breakEnd = bench.scheduler.now() + kByteTime;
        EXPECT_EQ(bench.read(), 0x00);  // the line's copy of the host's break
        EXPECT_EQ(bench.read(), 0x00);  // the monitor's, two bit times after it
        EXPECT_EQ(bench.arrivals.back().time, breakEnd + 2 * kBitTime + kByteTime);
        EXPECT_TRUE(bench.trace.entries().back().isBreak);
        // Nothing else: no data, no routine; the monitor takes the next command.
        EXPECT_FALSE(bench.read(20ms).has_value());
        EXPECT_EQ(bench.chip.mode(), sim::ChipMode::Monitor);
        EXPECT_EQ(bench.monitorRead(0x0090), 0x11);
    }
}

TEST(MonitorTiming, ABreakAfterTheCancelWindowIsTooLate) {
    ChipBench bench;
    passSecurity(bench);
    ASSERT_TRUE(bench.monitorWrite(0x0090, 0x11));
    ASSERT_TRUE(bench.monitorWrite(0x0090, 0x22));
    bench.runFor(ChipBench::kIdleAfterCommand);
    // The window is over and the write done; the break now reads as a $00 that is no command.
    bench.line.hostWriteBreak();
    bench.runFor(10ms);
    bench.skipReceived();
    EXPECT_EQ(bench.monitorRead(0x0090), 0x22);
}

TEST(MonitorTiming, AHostThatDoesNotWaitAfterEachEchoFails) {
    ChipBench bench;
    bench.keepsTiming = false;
    bench.powerUp();
    // The second security byte starts the moment the first one's monitor echo is in: the
    // monitor does not hear it, so only the line's copy comes back.
    EXPECT_FALSE(bench.securityCode(kBlankCode).has_value());
    EXPECT_EQ(bench.chip.missedBytes(), 1u);

    // And past the security code, a command sent straight after the break is lost too.
    ChipBench late;
    late.powerUp();
    ASSERT_EQ(late.securityCode(kBlankCode), 0x00);
    late.keepsTiming = false;
    EXPECT_FALSE(late.monitorRead(0x0080).has_value());
    EXPECT_EQ(late.chip.missedBytes(), 1u);
}

}  // namespace
}  // namespace simtest
