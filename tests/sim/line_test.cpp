// The wire: frame timing, the line's echo, collisions.
#include <gtest/gtest.h>

#include "sim/frame_sampling.h"
#include "tests/sim/chip_bench.h"

namespace simtest {
namespace {

using sim::kBitTime;
using sim::kByteTime;

TEST(Line, HostBytesGoOutBackToBackAndComeBackAsTheirFramesEnd) {
    ChipBench bench;
    bench.send(0x11);
    bench.send(0x22);
    bench.send(0x33);
    bench.runFor(10ms);
    ASSERT_EQ(bench.arrivals.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bench.arrivals[i].time, (i + 1) * kByteTime);
        EXPECT_EQ(bench.arrivals[i].byte, 0x11 * (i + 1));
        EXPECT_EQ(bench.trace.entries()[i].time, i * kByteTime);
    }
    EXPECT_EQ(bench.line.hostOutputQueued(), 0u);
}

TEST(Line, ByteBegunWhileTheChipSendsCollidesAndBothArriveGarbled) {
    ChipBench bench;
    bench.powerUp();
    bench.send(0xFF);
    ASSERT_EQ(bench.read(), 0xFF);
    // The monitor's echo begins two bit times from now; start the next byte one bit into it.
    bench.runFor(3 * kBitTime);
    bench.send(0xFF);
    const auto first = bench.read();
    const auto second = bench.read();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, 0xFF);
    EXPECT_NE(*second, 0xFF);
    const auto& entries = bench.trace.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].garbled);
    EXPECT_TRUE(entries[1].garbled);
    EXPECT_TRUE(entries[2].garbled);
    EXPECT_EQ(entries[1].direction, sim::Direction::ChipToHost);
    EXPECT_EQ(entries[2].direction, sim::Direction::HostToChip);
}

TEST(Line, AByteStartingAsTheOtherEndsDoesNotCollide) {
    ChipBench bench;
    bench.powerUp();
    ASSERT_TRUE(bench.sendEchoed(0xFF));  // sends the next byte the moment the echo is in
    ASSERT_TRUE(bench.sendEchoed(0xFF));
    for (const sim::TraceEntry& entry : bench.trace.entries()) {
        EXPECT_FALSE(entry.garbled);
    }
}

// A host UART at another speed: its frames are ten bit times at its speed (a second stop bit
// one more), its own echo comes back as sent, at the frame's end; 9600 stays the line's exact
// kByteTime.
TEST(Line, AHostAtAnotherSpeedSendsItsFramesAtItsOwnPace) {
    struct Case {
        unsigned baud;
        int stopBits;
        sim::Time frame;    // start to echo
        sim::Time spacing;  // start to start of frames back to back
    };
    const Case cases[] = {
        {9600, 1, kByteTime, kByteTime},
        {19200, 1, sim::Time{520'833}, sim::Time{520'833}},
        {57600, 2, sim::Time{173'611}, sim::Time{190'972}},
    };
    for (const Case& c : cases) {
        ChipBench bench;
        bench.line.setHostBaud(c.baud);
        bench.line.setHostStopBits(c.stopBits);
        for (std::uint8_t value : {0x11, 0x22, 0x33}) {
            bench.send(value);
        }
        bench.runFor(10ms);
        ASSERT_EQ(bench.arrivals.size(), 3u) << c.baud;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bench.trace.entries()[i].time, i * c.spacing) << c.baud;
            EXPECT_EQ(bench.arrivals[i].time, i * c.spacing + c.frame) << c.baud;
            EXPECT_EQ(bench.arrivals[i].byte, 0x11 * (i + 1)) << c.baud;
        }
    }
    // Twice the speed, half the time to the echo, to the rounding of a nanosecond a bit.
    EXPECT_LE(std::chrono::abs(2 * sim::Time{520'833} - kByteTime), sim::Time{10});
}

// The monitor's receiver and transmitter stay at 9600: a host at another speed is heard as
// garbage, and hears the monitor's echo as garbage, never as clean bytes.
TEST(Line, TheMonitorAndAHostAtAnotherSpeedHearEachOtherAsGarbage) {
    for (unsigned baud : {9600u, 19200u, 38400u, 57600u}) {
        ChipBench bench;
        bench.powerUp();
        bench.line.setHostBaud(baud);
        bench.send(0x00);
        ASSERT_EQ(bench.read(), 0x00) << baud << ": the host's own echo";
        const std::optional<std::uint8_t> monitorEcho = bench.read();
        ASSERT_TRUE(monitorEcho) << baud;
        const sim::TraceEntry& heard = bench.trace.entries()[0];
        if (baud == 9600) {
            EXPECT_FALSE(heard.garbled);
            EXPECT_EQ(*monitorEcho, 0x00);
            continue;
        }
        EXPECT_TRUE(heard.garbled) << baud;
        EXPECT_NE(heard.byte, 0x00) << baud << ": the monitor read the frame as sent";
        EXPECT_NE(*monitorEcho, heard.byte) << baud << ": the host read 9600 baud at " << baud;
    }
}

TEST(FrameSampling, AReceiverReadsTheWiredAndOfOverlappingFrames) {
    const sim::Time t0{0};
    struct Case {
        const char* name;
        sim::FrameShape frame;
        std::vector<sim::FrameShape> others;
        std::uint8_t read;
    };
    const Case cases[] = {
        {"alone", {t0, 0xA5}, {}, 0xA5},
        // The other frame's start bit falls on data bit 2 and its zeros on bits 3..
        {"other starts three bits in", {t0, 0xFF}, {{t0 + 3 * kBitTime, 0x00}}, 0x03},
        {"a break pulls every bit low", {t0, 0xFF}, {{t0, 0x00, true}}, 0x00},
        {"a high frame's start bit", {t0, 0xFF}, {{t0 + 2 * kBitTime, 0xFF}}, 0xFD},
        // Overlapping only the stop bit leaves the data alone, yet the receiver still stumbles
        // over the other frame's start bit: the nearest data bit is lost.
        {"overlapping the stop bit", {t0, 0xFF}, {{t0 + 9 * kBitTime + 20us, 0xFF}}, 0x7F},
        {"an earlier frame's stop bit", {t0 + 9 * kBitTime, 0x81}, {{t0, 0x00}}, 0x80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::SampleFrame(c.frame, c.others), c.read) << c.name;
    }
}

}  // namespace
}  // namespace simtest
