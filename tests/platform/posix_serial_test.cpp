// The port and pump of a build without Qt (PosixComPort, PosixEventPump) driving a read, a
// verify and pipelined bursts against a simulated chip on a pseudo-terminal, the port's own
// open errors, a device that goes away mid-run, and the stop pipe that wakes a wait once and
// never again. These take real time: each run start holds the line quiet for its power cycle.

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "image/device_choice.h"
#include "operations/operations.h"
#include "operations/port_choice.h"
#include "operations/start_up.h"
#include "platform/posix_com_port.h"
#include "platform/posix_event_pump.h"
#include "simlink/pty_sim_server.h"
#include "tests/link/recording_panel.h"

namespace tarvo {
namespace {

using testing::RecordingPanel;

FlashImage PatternImage() {
    FlashImage image;
    for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
        image[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a * 13 + 1);
    }
    return image;
}

struct NativeBench {
    explicit NativeBench(const std::string& devicePath, int stopFd = -1) : pump(port, stopFd) {
        StartUp(session);
        SelectDevice(state, 1);  // 68HC908JK3
        opened = SelectComportChange(session, devicePath);
    }

    PosixComPort port;
    PosixEventPump pump;
    ProgramState state;
    RecordingPanel panel{[] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }};
    Session session{state, port, pump, panel};
    bool opened = false;
};

PtySimOptions FastChip() {
    PtySimOptions options;
    options.device = sim::DeviceKind::JK3;
    options.flashImage = PatternImage();
    options.fast = true;
    options.keepWholeTrace = true;
    return options;
}

TEST(PosixSerialTest, ReadsVerifiesAndSendsBurstsToAChipOnAPseudoTerminal) {
    PtySimServer server(FastChip());
    NativeBench bench(server.start());
    ASSERT_TRUE(bench.opened) << bench.panel.errorTexts().front();
    // A pseudo-terminal has no modem lines: said once, and the runs go on.
    ASSERT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_NE(bench.panel.notices[0].find("DTR/RTS"), std::string::npos);
    EXPECT_FALSE(bench.port.canDriveModemLines());

    const std::clock_t cpuBefore = std::clock();
    ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    const auto flash = server.flash();
    for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
        ASSERT_EQ(bench.state.Image[static_cast<std::uint16_t>(a)], flash[a]) << std::hex << a;
    }
    ASSERT_EQ(VerifyDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    // Seconds of waiting for power cycles and bytes: a pump that blocks costs next to no
    // processor time (the chip's server thread counts too), one that spins costs it all.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 2.0);

    // The bursts go out with two stop bits, each frame a byte and a bit time after the last,
    // and the routine misses none of them.
    bench.session.routineBursts = true;
    ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    const sim::Trace trace = server.trace();
    std::vector<sim::Time> starts;
    for (const sim::TraceEntry& entry : trace.entries()) {
        if (entry.direction == sim::Direction::HostToChip) {
            starts.push_back(entry.time);
            EXPECT_FALSE(entry.missed);
        }
    }
    ASSERT_GE(starts.size(), 5u);
    for (std::size_t i = starts.size() - 4; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i] - starts[i - 1], sim::kByteTime + sim::kBitTime);
    }
    EXPECT_FALSE(bench.state.Busy);
}

TEST(PosixSerialTest, ADeviceThatGoesAwayEndsTheRunAsNoResponse) {
    auto server = std::make_unique<PtySimServer>(FastChip());
    NativeBench bench(server->start());
    ASSERT_TRUE(bench.opened);
    bench.panel.onStatus = [&server](const std::string& text) {
        if (text.rfind("Reading : ", 0) == 0) {
            server->stop();
        }
    };
    EXPECT_EQ(ReadDeviceClick(bench.session), RunResult::NoResponse);
    EXPECT_EQ(bench.panel.lastStatus(), "Device Not Response");
    EXPECT_FALSE(bench.state.Busy);
}

TEST(PosixSerialTest, OpenErrorsSayWhatIsWrong) {
    PosixComPort unchosen;
    EXPECT_FALSE(unchosen.open());
    EXPECT_EQ(unchosen.openError(), "no port has been chosen");

    PosixComPort missing;
    missing.setDevicePath("/dev/tarvo-no-such-port");
    EXPECT_FALSE(missing.open());
    EXPECT_NE(missing.openError().find("/dev/tarvo-no-such-port does not exist"), std::string::npos)
        << missing.openError();

    PtySimServer server(PtySimOptions{});
    const std::string path = server.start();
    PosixComPort first;
    first.setDevicePath(path);
    ASSERT_TRUE(first.open()) << first.openError();
    PosixComPort second;
    second.setDevicePath(path);
    EXPECT_FALSE(second.open());
    EXPECT_NE(second.openError().find("is busy: another program is using it"), std::string::npos)
        << second.openError();
    // The lock goes with the port.
    first.close();
    EXPECT_TRUE(second.open()) << second.openError();
}

// The speed the terminal's driver holds for `fd`, and whether it sends two stop bits.
struct TerminalLine {
    speed_t output;
    speed_t input;
    bool twoStopBits;
    friend bool operator==(const TerminalLine&, const TerminalLine&) = default;
};

TerminalLine LineOf(int fd) {
    termios line{};
    EXPECT_EQ(::tcgetattr(fd, &line), 0);
    return {::cfgetospeed(&line), ::cfgetispeed(&line), (line.c_cflag & CSTOPB) != 0};
}

// The speed reaches the driver and stays through a change of the stop bits (which sets the
// whole line again); a speed the line has not is refused with the speeds it has, and leaves the
// driver as it was; a new open starts at 9600 again.
TEST(PosixSerialTest, TheSpeedChangeReachesTheDriverAndAnotherSpeedIsRefused) {
    PtySimServer server(PtySimOptions{});
    PosixComPort port;
    port.setDevicePath(server.start());
    ASSERT_TRUE(port.open()) << port.openError();
    EXPECT_EQ(LineOf(port.fd()), (TerminalLine{B9600, B9600, false}));

    const struct {
        unsigned baud;
        speed_t speed;
    } speeds[] = {{19200, B19200}, {38400, B38400}, {57600, B57600}, {9600, B9600}};
    for (const auto& c : speeds) {
        ASSERT_TRUE(port.setBaudRate(c.baud)) << port.baudRateError();
        EXPECT_EQ(LineOf(port.fd()), (TerminalLine{c.speed, c.speed, false})) << c.baud;
    }

    ASSERT_TRUE(port.setBaudRate(57600));
    port.setStopBits(StopBits::Two);
    EXPECT_EQ(LineOf(port.fd()), (TerminalLine{B57600, B57600, true}));
    for (unsigned other : {0u, 4800u, 115200u}) {
        EXPECT_FALSE(port.setBaudRate(other));
        EXPECT_EQ(port.baudRateError(), std::to_string(other) +
                                            " baud is not a speed of the line (9600, 19200, "
                                            "38400 or 57600)");
        EXPECT_EQ(LineOf(port.fd()), (TerminalLine{B57600, B57600, true})) << other;
    }

    ASSERT_TRUE(port.open());
    EXPECT_EQ(LineOf(port.fd()), (TerminalLine{B9600, B9600, false}));
    port.close();
    EXPECT_FALSE(port.setBaudRate(19200));
    EXPECT_EQ(port.baudRateError(), "the port is not open");
}

// The stop pipe stays full for every wait that watches it (the production line's targets all
// wake for one Ctrl-C): a pump wakes for it once, and its next wait blocks for its timer again
// instead of returning at once for ever.
TEST(PosixSerialTest, TheStopWakesAWaitOnceAndTheNextWaitBlocksAgain) {
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    PosixComPort port;
    PosixEventPump pump(port, stop[0]);
    ASSERT_EQ(::write(stop[1], "x", 1), 1);

    int fired = 0;
    pump.startTimer(50, [&fired] { ++fired; });
    pump.pumpOnce();  // the stop
    EXPECT_EQ(fired, 0);
    pump.pumpOnce();  // the timer, not the stop again
    EXPECT_EQ(fired, 1);
    ::close(stop[0]);
    ::close(stop[1]);
}

// The idle spans between bytes are fractions of a millisecond, on the same timer as the
// time-outs; a timer stopped after it ran out (its expiry unread) must not fire later.
TEST(PosixSerialTest, AFineTimerFiresAndAStoppedOneNever) {
    PosixComPort port;
    PosixEventPump pump(port, -1);
    int fired = 0;
    pump.startFineTimer(std::chrono::microseconds(300), [&fired] { ++fired; });
    pump.pumpOnce();
    EXPECT_EQ(fired, 1);

    pump.startFineTimer(std::chrono::microseconds(100), [&fired] { ++fired; });
    ::usleep(1000);  // it has expired, unread
    pump.stopTimer();
    pump.startTimer(20, [] {});
    pump.pumpOnce();
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace tarvo
