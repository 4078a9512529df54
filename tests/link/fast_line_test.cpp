// The switch to the fast line and the way back, on the simulated chip: the resident routine
// started through the monitor, then the program blocks' server for each speed with its
// handshake, a ping and a program block at the fast speed, and the resident routine serving at 9600
// again after the way back; a chip whose clock is off fails the handshake and ends at 9600,
// serving.

#include <gtest/gtest.h>

#include "link/fast_line.h"
#include "link/range_request.h"
#include "link/resident_requests.h"
#include "link/routine_loader.h"
#include "link/security_exchange.h"
#include "operations/run_frame.h"
#include "operations/security_code.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

struct ResidentBench {
    explicit ResidentBench(sim::DeviceKind kind, int clockPercent = 0) : bench(kind) {
        bench.target.faults().offsetChipClock(clockPercent);
        bench.state.Busy = true;
        BeforeRun(bench.session);
        started = SendSecurityCode(bench.session, kBlankSecurityCode) == Exchange::Ok &&
                  LoadRoutine(bench.session, ResidentRoutineImage) == Exchange::Ok &&
                  StartRoutine(bench.session, RamRoutine::Resident) == Exchange::Ok;
        if (started) {
            std::get<TargetRunsResident>(bench.session.target).securityPassed = true;
        }
    }

    // A ping at the fast speed: answered by its complement.
    bool pings(std::uint8_t value) {
        std::uint8_t answer = 0;
        return SendWithEcho(bench.session, value, Echoes::Routine) == Exchange::Ok &&
               ReceiveByte(bench.session, answer) == Exchange::Ok &&
               answer == static_cast<std::uint8_t>(~value);
    }

    // The resident routine serves at 9600: a read of a few flash bytes through its overlay
    // gives the chip's bytes.
    bool residentServes() {
        const auto& running = std::get<TargetRunsResident>(bench.session.target);
        if (running.lineBaud != kMonitorBaud || !running.securityPassed) {
            return false;
        }
        ResidentOverlay& loaded = std::get<TargetRunsResident>(bench.session.target).loaded;
        if (LoadOverlay(bench.session, ResidentOverlay::Read, loaded) != Exchange::Ok) {
            return false;
        }
        const std::uint16_t first = bench.state.Device.FlashStart;
        bool same = true;
        const auto judge = [&](std::uint16_t address, std::uint8_t value) {
            same = same && value == bench.target.chip().flash(address);
            return true;
        };
        return RequestRange(bench.session, first, 16, judge).complete() && same;
    }

    SimBench bench;
    bool started = false;
};

class FastLineSwitchTest : public ::testing::TestWithParam<std::tuple<sim::DeviceKind, unsigned>> {
};

TEST_P(FastLineSwitchTest, SwitchesServesAPingAndComesBackToTheResidentRoutine) {
    const auto [kind, baud] = GetParam();
    ResidentBench host(kind);
    ASSERT_TRUE(host.started);
    // The second half of the first row, the row's last byte included; the probe's $FF first.
    const auto start = static_cast<std::uint16_t>(host.bench.state.Device.FlashStart + 16);
    const FastLineSwitch result = SwitchToFastLine(host.bench.session, baud, start);
    ASSERT_EQ(result.exchange, Exchange::Ok);
    ASSERT_TRUE(result.switched) << result.why;
    EXPECT_EQ(std::get<TargetRunsResident>(host.bench.session.target).lineBaud, baud);
    EXPECT_TRUE(host.pings(0x2A));
    EXPECT_TRUE(host.pings(0x6F));
    std::vector<std::uint8_t> data;
    for (std::uint8_t i = 0; i < kMostFastBlockBytes; ++i) {
        data.push_back(static_cast<std::uint8_t>(0x3C + 7 * i));
    }
    const FastBlockReply reply = SendFastBlock(host.bench.session, start, data);
    EXPECT_EQ(reply.exchange, Exchange::Ok);
    EXPECT_TRUE(reply.programmed());
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(host.bench.target.chip().flash(static_cast<std::uint16_t>(start + i)), data[i]);
    }
    EXPECT_EQ(host.bench.target.chip().flash(static_cast<std::uint16_t>(start - 1)), 0xFF);
    ASSERT_EQ(ReturnFromFastLine(host.bench.session), Exchange::Ok);
    EXPECT_TRUE(host.residentServes());
    AfterRun(host.bench.session);
    EXPECT_TRUE(host.bench.leftIdleAndUnpowered());
}

INSTANTIATE_TEST_SUITE_P(EachSpeed, FastLineSwitchTest,
                         ::testing::Combine(::testing::Values(sim::DeviceKind::JK3,
                                                              sim::DeviceKind::JK1),
                                            ::testing::Values(19200u, 38400u, 57600u)));

// A chip clock 6 % off moves the server's cells past what the host's UART takes: 6 % slow at
// 57,600 and 38,400, 6 % fast at 19,200 (where the server's cell is already 0.78 % short). The
// handshake fails, the way back runs, and the resident routine serves at 9600 with the real
// flash readable, as the power-on's check left it.
TEST(FastLineFallback, AFailedHandshakeEndsAtNinetySixHundredServing) {
    struct Case {
        int clockPercent;
        unsigned baud;
    };
    for (const Case c : {Case{-6, 57600}, Case{-6, 38400}, Case{6, 19200}, Case{-6, 19200}}) {
        SCOPED_TRACE(std::to_string(c.clockPercent) + " % at " + std::to_string(c.baud));
        ResidentBench host(sim::DeviceKind::JK3, c.clockPercent);
        ASSERT_TRUE(host.started);
        const FastLineSwitch result =
            SwitchToFastLine(host.bench.session, c.baud, host.bench.state.Device.FlashStart);
        ASSERT_EQ(result.exchange, Exchange::Ok);
        EXPECT_FALSE(result.switched);
        EXPECT_FALSE(result.why.empty());
        EXPECT_TRUE(host.residentServes());
        AfterRun(host.bench.session);
        EXPECT_TRUE(host.bench.leftIdleAndUnpowered());
    }
}

}  // namespace
}  // namespace tarvo
