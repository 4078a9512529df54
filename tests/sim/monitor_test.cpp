// The monitor's conversation as the host sees it on the wire, byte by byte and in virtual time.
#include <gtest/gtest.h>

#include "sim/monitor.h"
#include "tests/sim/chip_bench.h"

namespace simtest {
namespace {

using sim::kBitTime;
using sim::kByteTime;

TEST(Monitor, EchoesEachSecurityByteTwiceThenSendsTheBreak) {
    ChipBench bench;
    bench.powerUp();
    const sim::Time start = bench.scheduler.now();
    for (std::uint8_t value : kBlankCode) {
        ASSERT_TRUE(bench.sendEchoed(value));
    }
    ASSERT_EQ(bench.read(), 0x00);  // the break

    // Byte by byte: the line's echo when the frame ends, the monitor's two bit times later and a
    // frame long; the next byte goes out once the line has been idle 1.5 bit times after it.
    ASSERT_EQ(bench.arrivals.size(), 17u);
    const sim::Time echoed = kByteTime + 2 * kBitTime + kByteTime;
    const sim::Time perByte = echoed + ChipBench::kIdleAfterByte;
    for (int i = 0; i < 8; ++i) {
        const sim::Time sent = start + i * perByte;
        EXPECT_EQ(bench.arrivals[2 * i].time, sent + kByteTime) << i;
        EXPECT_EQ(bench.arrivals[2 * i + 1].time, sent + echoed) << i;
    }
    EXPECT_EQ(bench.arrivals[16].time, start + 7 * perByte + echoed + 2 * kBitTime + kByteTime);
    EXPECT_TRUE(bench.chip.securityPassed());
}

TEST(Monitor, LeavesTheStatusOfTheSecurityCheckAtRam0080) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 8> chipBytes;
        std::array<std::uint8_t, 8> sent;
        bool refuse;
        std::uint8_t status;
    };
    const std::array<std::uint8_t, 8> code{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    const Case cases[] = {
        {"blank chip, blank code", kBlankCode, kBlankCode, false, 0x7F},
        {"matching code", code, code, false, 0x7F},
        {"last byte differs", code, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1}, false, 0x3F},
        {"blank code to a secured chip", code, kBlankCode, false, 0x3F},
        {"refused whatever is sent", kBlankCode, kBlankCode, true, 0x3F},
    };
    for (const Case& c : cases) {
        ChipBench bench;
        bench.chip.setSecurityBytes(c.chipBytes);
        if (c.refuse) {
            bench.faults.refuseSecurity();
        }
        bench.powerUp();
        ASSERT_EQ(bench.securityCode(c.sent), 0x00) << c.name;
        EXPECT_EQ(bench.monitorRead(0x0080), c.status) << c.name;
        EXPECT_EQ(bench.chip.securityPassed(), c.status == 0x7F) << c.name;
    }
}

TEST(Monitor, AfterAFailedCheckFlashReadsReturnNoRealDataButRamWorks) {
    ChipBench bench;
    bench.chip.setSecurityBytes({1, 2, 3, 4, 5, 6, 7, 8});
    bench.chip.setFlash(0xEC00, 0x42);
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
    EXPECT_EQ(bench.monitorRead(0xEC00), sim::kSecuredFlashRead);
    EXPECT_EQ(bench.monitorRead(0xFFF6), sim::kSecuredFlashRead);
    ASSERT_TRUE(bench.monitorWrite(0x0090, 0x5A));
    EXPECT_EQ(bench.monitorRead(0x0090), 0x5A);
    EXPECT_EQ(bench.chip.flash(0xEC00), 0x42);  // the content is still there
}

TEST(Monitor, ReadsAndWritesMemoryWithTheIndexedCommandsFollowingTheLastAddress) {
    ChipBench bench;
    bench.chip.setFlash(0xF000, 0xC3);
    bench.chip.setFlash(0xF001, 0x3C);
    bench.chip.setFlash(0xF002, 0x99);
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);

    EXPECT_EQ(bench.monitorRead(0xF000), 0xC3);
    // IREAD: the two bytes after the last address.
    ASSERT_TRUE(bench.sendEchoed(0x1A));
    EXPECT_EQ(bench.read(), 0x3C);
    EXPECT_EQ(bench.read(), 0x99);

    // WRITE then IWRITEs fill consecutive bytes.
    ASSERT_TRUE(bench.monitorWrite(0x00A0, 0x11));
    ASSERT_TRUE(bench.monitorIndexedWrite(0x22));
    ASSERT_TRUE(bench.monitorIndexedWrite(0x33));
    bench.runFor(ChipBench::kIdleAfterCommand);  // the monitor stores when its cancel window ends
    EXPECT_EQ(bench.chip.ram(0x00A0), 0x11);
    EXPECT_EQ(bench.chip.ram(0x00A1), 0x22);
    EXPECT_EQ(bench.chip.ram(0x00A2), 0x33);

    // A write to flash changes nothing; a byte that is no command is echoed and ignored.
    ASSERT_TRUE(bench.monitorWrite(0xF000, 0x00));
    EXPECT_EQ(bench.chip.flash(0xF000), 0xC3);
    ASSERT_TRUE(bench.sendEchoed(0x77));
    EXPECT_EQ(bench.monitorRead(0x00A1), 0x22);
    EXPECT_FALSE(bench.read(100ms).has_value());
}

TEST(Monitor, ReadSpNamesTheStackedFrameAndRunPullsIt) {
    ChipBench bench;
    bench.chip.setFlash(0xFFFE, 0xEC);
    bench.chip.setFlash(0xFFFF, 0x12);
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
    ASSERT_EQ(bench.monitorReadSp(), 0x00FA);
    // The frame as the monitor stacked it: H, CCR, A, X, then the reset vector as PC.
    EXPECT_EQ(bench.chip.ram(0x00FE), 0xEC);
    EXPECT_EQ(bench.chip.ram(0x00FF), 0x12);

    // A routine at $00B0: LDA #$5A; JSR PUTBYTE; TXA; JSR PUTBYTE; BRA *.
    const std::uint8_t code[] = {0xA6, 0x5A, 0xCD, 0xFE, 0xD0, 0x9F, 0xCD, 0xFE, 0xD0, 0x20, 0xFE};
    ASSERT_TRUE(bench.monitorWrite(0x00B0, code[0]));
    for (std::size_t i = 1; i < sizeof code; ++i) {
        ASSERT_TRUE(bench.monitorIndexedWrite(code[i]));
    }
    // The frame: H = 0, CCR = 0, A = 0, X = $C4, PC = $00B0.
    ASSERT_TRUE(bench.monitorWrite(0x00FA, 0x00));
    for (std::uint8_t value : {0x00, 0x00, 0xC4, 0x00, 0xB0}) {
        ASSERT_TRUE(bench.monitorIndexedWrite(value));
    }
    ASSERT_TRUE(bench.sendEchoed(0x28));
    const sim::Time runEchoed = bench.scheduler.now();
    EXPECT_EQ(bench.read(), 0x5A);
    EXPECT_EQ(bench.read(), 0xC4);  // X came from the frame
    bench.runFor(1ms);
    EXPECT_EQ(bench.chip.mode(), sim::ChipMode::Running);
    EXPECT_EQ(bench.chip.cpu().regs().sp, 0x00FF);  // the whole frame was pulled
    // The routine's first byte follows RUN's cancel window within a few instruction times.
    const sim::Time cancelWindow = sim::kMonitorCancelWindowBits * kBitTime;
    EXPECT_GT(bench.arrivals[bench.arrivals.size() - 2].time - runEchoed, cancelWindow + kByteTime);
    EXPECT_LT(bench.arrivals[bench.arrivals.size() - 2].time - runEchoed,
              cancelWindow + kByteTime + 100us);
}

TEST(Monitor, IgnoresBytesThatArriveWhileItIsStillEchoing) {
    ChipBench bench;
    bench.powerUp();
    // A host that does not wait for the echoes: its second byte begins while the monitor is
    // about to echo the first, collides with that echo and is not heard by the monitor.
    bench.send(0xFF);
    bench.send(0xFF);
    bench.runFor(20ms);
    EXPECT_EQ(bench.chip.missedBytes(), 1u);
    int garbled = 0;
    for (const sim::TraceEntry& entry : bench.trace.entries()) {
        garbled += entry.garbled;
    }
    EXPECT_EQ(garbled, 2);
}

}  // namespace
}  // namespace simtest
