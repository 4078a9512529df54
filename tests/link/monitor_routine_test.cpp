// The security exchange, the monitor commands and the RAM routines, against the simulated
// chip's monitor.

#include <gtest/gtest.h>

#include "sim/monitor.h"

#include "link/monitor_commands.h"
#include "link/routine_images.h"
#include "link/routine_loader.h"
#include "link/security_exchange.h"
#include "operations/gauge.h"
#include "operations/run_frame.h"
#include "operations/security_code.h"
#include "sim/trace.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// The chip's bytes since power-on: 8 security echoes, the break, 3 READ echoes, the status.
constexpr std::size_t kBreakPosition = 8;
constexpr std::size_t kStatusPosition = 12;

class MonitorTest : public ::testing::Test {
protected:
    MonitorTest() {
        bench.state.Busy = true;
        BeforeRun(bench.session);
    }

    // The monitor acts on a command once its cancel window after the last echo has passed.
    void runThroughCancelWindow() {
        sim::Scheduler& scheduler = bench.target.scheduler();
        const sim::Time end = scheduler.now() + sim::kMonitorCancelWindowBits * sim::kBitTime;
        while (scheduler.nextTime() && *scheduler.nextTime() <= end) {
            scheduler.runNext();
        }
    }

    SimBench bench;
    Session& session = bench.session;
};

TEST_F(MonitorTest, BlankCodeOpensAnErasedChip) {
    ASSERT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::Ok);
    EXPECT_EQ(bench.panel.lastStatus(), "Security Code Loading....Complete");
    EXPECT_EQ(session.gauge.position, 8);
    bool passed = false;
    ASSERT_EQ(ReadSecurityStatus(session, passed), Exchange::Ok);
    EXPECT_TRUE(passed);
    // Each byte was sent once and came back twice: the line's echo and the monitor's.
    const auto& trace = bench.target.trace();
    EXPECT_EQ(sim::BytesSent(trace, sim::Direction::HostToChip).size(), 8u + 3u);
    EXPECT_EQ(sim::BytesSent(trace, sim::Direction::ChipToHost).size(), 8u + 1u + 3u + 1u);
}

TEST_F(MonitorTest, WrongCodeIsRefusedAtTheStatusCheck) {
    bench.target.chip().setSecurityBytes({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::Ok);
    bool passed = true;
    ASSERT_EQ(ReadSecurityStatus(session, passed), Exchange::Ok);
    EXPECT_FALSE(passed);
}

TEST_F(MonitorTest, OnlyExactly7FPasses) {
    // $7F with its top bit flipped reads $FF: bit 6 alone would pass it.
    bench.target.faults().corruptByte(sim::Direction::ChipToHost, kStatusPosition, 0x80);
    ASSERT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::Ok);
    bool passed = true;
    ASSERT_EQ(ReadSecurityStatus(session, passed), Exchange::Ok);
    EXPECT_FALSE(passed);
}

TEST_F(MonitorTest, ABreakOtherThan00IsAWrongByte) {
    bench.target.faults().corruptByte(sim::Direction::ChipToHost, kBreakPosition, 0x01);
    EXPECT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::WrongByte);
}

TEST_F(MonitorTest, ASilentMonitorIsNoByte) {
    bench.target.faults().silenceChipFromByte(3);
    EXPECT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::NoByte);
}

TEST(RoutineImageTest, ImagesHaveTheirSizesAndLoadCommandCounts) {
    EXPECT_EQ(LoadCommandCount(EraseRoutineImage), 76);
    EXPECT_EQ(LoadCommandCount(ReadRoutineImage), 74);
    EXPECT_EQ(LoadCommandCount(ProgramRoutineImage), 93);
    for (std::span<const std::uint8_t> image :
         {std::span<const std::uint8_t>(EraseRoutineImage),
          std::span<const std::uint8_t>(ReadRoutineImage),
          std::span<const std::uint8_t>(ProgramRoutineImage)}) {
        for (std::size_t i = 0; i < 43; ++i) {
            EXPECT_EQ(image[i], 0x00) << "parameter area byte " << i;
        }
    }
    // The first and last code bytes of each: a JSR GETBYTE or LDHX #$0080, and a branch back
    // to $00AC (or the receive subroutine's RTS).
    EXPECT_EQ(EraseRoutineImage[43], 0xCD);
    EXPECT_EQ(EraseRoutineImage.back(), 0xE0);
    EXPECT_EQ(ReadRoutineImage[43], 0x45);
    EXPECT_EQ(ReadRoutineImage.back(), 0xE2);
    EXPECT_EQ(ProgramRoutineImage[43], 0x45);
    EXPECT_EQ(ProgramRoutineImage.back(), 0x81);
}

TEST_F(MonitorTest, LoadWritesTheImageToRamAndStartRunsIt) {
    ASSERT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::Ok);
    SetGauge(session, 0, LoadCommandCount(ReadRoutineImage), 0);
    ASSERT_EQ(LoadRoutine(session, ReadRoutineImage), Exchange::Ok);
    EXPECT_EQ(session.gauge.position, 74);
    // The monitor stores the last byte when its cancel window after that byte's echo ends.
    runThroughCancelWindow();
    sim::Chip& chip = bench.target.chip();
    EXPECT_EQ(chip.ram(0x0080), 0x00);
    for (std::size_t i = 0; i < ReadRoutineImage.size(); ++i) {
        ASSERT_EQ(chip.ram(static_cast<std::uint16_t>(0x0081 + i)), ReadRoutineImage[i])
            << "RAM $" << std::hex << 0x0081 + i;
    }
    // The load is one WRITE (4 bytes) and one IWRITE (2 bytes) per image byte.
    const std::size_t hostBytes =
        sim::BytesSent(bench.target.trace(), sim::Direction::HostToChip).size();
    EXPECT_EQ(hostBytes, 8u + 4u + 2u * ReadRoutineImage.size());

    ASSERT_EQ(StartRoutine(session, RamRoutine::Read), Exchange::Ok);
    runThroughCancelWindow();
    EXPECT_EQ(chip.mode(), sim::ChipMode::Running);
    EXPECT_EQ(session.gauge.position, 74) << "starting the routine does not step the gauge";
}

TEST_F(MonitorTest, ReadReturnsTheMonitorsDataByte) {
    ASSERT_EQ(SendSecurityCode(session, kBlankSecurityCode), Exchange::Ok);
    ASSERT_EQ(MonitorWrite(session, 0x0090, 0x5A), Exchange::Ok);
    std::uint8_t value = 0;
    ASSERT_EQ(MonitorRead(session, 0x0090, value), Exchange::Ok);
    EXPECT_EQ(value, 0x5A);
    ASSERT_EQ(MonitorIWrite(session, 0xA5), Exchange::Ok);
    ASSERT_EQ(MonitorRead(session, 0x0091, value), Exchange::Ok);
    EXPECT_EQ(value, 0xA5);
}

}  // namespace
}  // namespace tarvo
