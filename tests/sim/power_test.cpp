// DTR is the board's supply: what the chip keeps and loses across a power cycle.
#include <gtest/gtest.h>

#include "tests/sim/chip_bench.h"

namespace simtest {
namespace {

TEST(Power, APowerCycleLosesRamAndTheSecurityResultAndKeepsFlash) {
    ChipBench bench;
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
    ASSERT_TRUE(bench.monitorWrite(0x00C0, 0x5A));
    ASSERT_TRUE(bench.monitorIndexedWrite(0xA5));
    bench.chip.setFlash(0xEC00, 0x12);

    bench.powerDown();
    EXPECT_FALSE(bench.chip.isPowered());
    bench.chip.setSecurityBytes({1, 2, 3, 4, 5, 6, 7, 8});
    bench.powerUp();
    // A fresh monitor: the security code again, and this time it fails.
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
    EXPECT_FALSE(bench.chip.securityPassed());
    EXPECT_NE(bench.monitorRead(0x00C0), 0x5A);
    EXPECT_NE(bench.chip.ram(0x00C1), 0xA5);
    EXPECT_EQ(bench.chip.flash(0xEC00), 0x12);
}

TEST(Power, AnUnpoweredChipIsSilentAndTheLineStillEchoes) {
    ChipBench bench;
    bench.send(0xFF);
    EXPECT_EQ(bench.read(), 0xFF);  // the line's echo
    EXPECT_FALSE(bench.read(1500ms).has_value());
    // Bytes that come before the monitor has started are lost too.
    bench.line.setDtr(true);
    bench.send(0xFF);
    EXPECT_EQ(bench.read(), 0xFF);
    EXPECT_FALSE(bench.read(100ms).has_value());
}

TEST(Power, PowerLostDuringAFrameCutsItOffAndEndsTheRunningRoutine) {
    ChipBench bench;
    bench.powerUp();
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(bench.sendEchoed(0xFF));
    }
    bench.send(0xFF);
    ASSERT_EQ(bench.read(), 0xFF);                         // the line's echo
    bench.runFor(2 * sim::kBitTime + sim::kByteTime / 2);  // the monitor's echo half sent
    bench.powerDown();
    EXPECT_FALSE(bench.read(100ms).has_value());
    const sim::TraceEntry& cut = bench.trace.entries().back();
    EXPECT_EQ(cut.direction, sim::Direction::ChipToHost);
    EXPECT_TRUE(cut.lost);
    ASSERT_EQ(bench.trace.powerEvents().size(), 2u);
    EXPECT_FALSE(bench.trace.powerEvents().back().on);
}

}  // namespace
}  // namespace simtest
