// The limit the real-time benchmark divides by: read from tarvo-sim's trace text, counting the
// wire and the chip's work but not the host's gaps, and equal to what a host that answers at
// once really takes (the virtual clock's host does).
#include "bench/wire_limit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "bench/pattern_file.h"
#include "bench/virtual_world.h"
#include "sim/pin_line.h"

namespace tarvo::bench {
namespace {

using namespace std::chrono_literals;
using sim::kByteTime;

sim::TraceEntry Frame(sim::Time time, sim::Direction direction, std::uint8_t byte) {
    return {time, direction, byte, false};
}

TEST(WireLimitTest, TraceTextAndTraceGiveTheFramesOfTheLastPowerOnAlike) {
    sim::Trace trace;
    trace.recordPower(0us, true);
    trace.record(Frame(100us, sim::Direction::HostToChip, 0xFF));
    trace.record(Frame(1500us, sim::Direction::ChipToHost, 0xFF));
    trace.recordPower(5000us, false);
    trace.recordPower(6000us, true);
    trace.record(Frame(7000us, sim::Direction::HostToChip, 0x4A));
    trace.record(Frame(8250us, sim::Direction::ChipToHost, 0x4A));

    std::string error;
    const auto fromText = FramesOfLastPowerOn(sim::FormatTrace(trace), error);
    ASSERT_TRUE(fromText) << error;
    const auto fromTrace = FramesOfLastPowerOn(trace);
    for (const auto* frames : {&*fromText, &fromTrace}) {
        ASSERT_EQ(frames->size(), 2u);
        EXPECT_EQ((*frames)[0].start, 7000us);
        EXPECT_TRUE((*frames)[0].fromHost);
        EXPECT_EQ((*frames)[1].start, 8250us);
        EXPECT_FALSE((*frames)[1].fromHost);
    }
}

TEST(WireLimitTest, ALineThatIsNoTraceIsNamed) {
    std::string error;
    EXPECT_FALSE(FramesOfLastPowerOn("12 host 4A\n13 chap 4A\n", error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(FramesOfLastPowerOn("host 4A\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(WireLimitTest, ChipWorkAndTheChipsIdleTimeCountAndHostGapsDoNot) {
    // A host byte, the monitor's echo 200 us after it, the host 300 us late with the next one
    // (the chip listening again 100 us after its echo), and the chip's reply straight after it.
    const sim::Time echo = kByteTime + 200us;
    const sim::Time next = echo + kByteTime + 300us;
    const std::vector<WireFrame> frames{{0us, true},
                                        {echo, false},
                                        {next, true, echo + kByteTime + 100us},
                                        {next + kByteTime, false}};

    const WireLimit limit = ComputeWireLimit(frames);

    EXPECT_EQ(limit.hostFrames, 2);
    EXPECT_EQ(limit.chipFrames, 2);
    EXPECT_EQ(limit.wire, 4 * kByteTime);
    EXPECT_EQ(limit.chipWork, 200us);
    EXPECT_EQ(limit.chipIdle, 100us);
    EXPECT_EQ(limit.hostGaps, 200us);
    EXPECT_EQ(limit.span, 4 * kByteTime + 500us);
    EXPECT_EQ(limit.operation(), 3750ms + 4 * kByteTime + 300us);

    // The ready time travels in the trace text too.
    std::string error;
    const auto parsed =
        FramesOfLastPowerOn("0 power on\n10 host 4A ready 7\n1260 chip 4A\n", error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].chipReady, 7us);
    EXPECT_FALSE((*parsed)[1].chipReady);
}

// On the fast line a frame on the pin takes ten bits of the fast speed: a limit that counted
// it at 9600 would be six times too long on the wire and would swallow the chip's work after it.
TEST(WireLimitTest, FramesOnThePinCountAtTheFastLinesSpeed) {
    const sim::Time fast = sim::bitsAfter(0ns, 10, 57600);
    sim::Trace trace;
    trace.recordPower(0us, true);
    trace.record(Frame(0us, sim::Direction::HostToChip, 0x4A));
    trace.record(Frame(kByteTime, sim::Direction::ChipToHost, 0x4A));
    sim::TraceEntry host = Frame(3000us, sim::Direction::HostToChip, 0x55);
    host.onPin = true;
    trace.record(host);
    // Whole microseconds, as the trace's text has them.
    sim::TraceEntry chip = Frame(3300us, sim::Direction::ChipToHost, 0x55);
    chip.onPin = true;
    trace.record(chip);

    std::string error;
    const auto fromText = FramesOfLastPowerOn(sim::FormatTrace(trace), error, 57600);
    ASSERT_TRUE(fromText) << error;
    const auto fromTrace = FramesOfLastPowerOn(trace, 57600);
    for (const auto* frames : {&*fromText, &fromTrace}) {
        const WireLimit limit = ComputeWireLimit(*frames);
        EXPECT_EQ(limit.wire, 2 * kByteTime + 2 * fast);
        EXPECT_EQ(limit.chipWork, 300us - fast);
        EXPECT_EQ(limit.span, 3300us + fast);
    }
    // Without the host's speed the pin's frames stay at 9600, as on a trace without any.
    EXPECT_EQ(ComputeWireLimit(FramesOfLastPowerOn(trace)).wire, 4 * kByteTime);
}

class VirtualRunTest : public ::testing::TestWithParam<BenchOperation> {
protected:
    static void SetUpTestSuite() {
        std::string name = (std::filesystem::temp_directory_path() / "wire-limit-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
    static std::string folder_;
};
std::string VirtualRunTest::folder_;

// The virtual clock's host sends each byte the moment its idle time has passed, so a run
// takes its limit and exactly the host's margins over the chip's idle times: a limit that left
// out a wait or the chip's work shows here, and so do margins that cost more than 1 %.
TEST_P(VirtualRunTest, TakesItsLimitAndTheHostsMarginsOnly) {
    VirtualWorld world(sim::DeviceKind::JK1);
    world.prepare(GetParam(), PatternFile(folder_, sim::DeviceKind::JK1));
    const sim::Time before = world.target.now();

    ASSERT_EQ(Click(GetParam(), world.session), RunResult::Success) << world.panel.lastStatus;

    const WireLimit limit = world.lastRunLimit();
    EXPECT_GT(limit.frames(), 300);
    EXPECT_GT(limit.chipIdle, 0ns);
    using Micros = std::chrono::duration<double, std::micro>;
    EXPECT_NEAR(Micros(world.target.now() - before).count(),
                Micros(limit.operation() + limit.hostGaps).count(), 1.0);
    EXPECT_LE(Micros(limit.hostGaps).count(), 0.01 * Micros(limit.operation()).count());
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, VirtualRunTest, ::testing::ValuesIn(kAllOperations),
                         [](const auto& info) {
                             std::string name(OperationName(info.param));
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace tarvo::bench
