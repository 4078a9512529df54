// The real serial-port path: QtComPort and QtEventPump driving a read and a verify against a
// simulated chip served on a pseudo-terminal, plus the port's own open errors and a device
// that goes away mid-run. These tests take real time: the run start holds the line quiet for
// its power cycle (3.5 s), which is what tells the chip on the terminal to restart.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

#include "image/device_choice.h"
#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "operations/operations.h"
#include "operations/port_choice.h"
#include "operations/start_up.h"
#include "simlink/pty_sim_server.h"
#include "tests/link/core_application.h"
#include "tests/link/recording_panel.h"

namespace tarvo {
namespace {

using testing::RecordingPanel;

FlashImage PatternImage() {
    FlashImage image;
    for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
        image[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a * 13 + 1);
    }
    image[0xFFFE] = 0xEC;
    image[0xFFFF] = 0x00;
    return image;
}

// A port that turns the stop bits down: its bursts go out with one.
class OneStopBitPort : public QtComPort {
public:
    void setStopBits(StopBits) override {}
};

template <typename Port = QtComPort>
struct QtBench {
    explicit QtBench(const std::string& devicePath) {
        StartUp(session);
        SelectDevice(state, 1);  // 68HC908JK3
        opened = SelectComportChange(session, devicePath);
    }

    Port port;
    QtEventPump pump;
    ProgramState state;
    RecordingPanel panel{[] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }};
    Session session{state, port, pump, panel};
    bool opened = false;
};

TEST(QtSerialTest, ReadsAndVerifiesAChipOnAPseudoTerminal) {
    PtySimOptions options;
    options.device = sim::DeviceKind::JK3;
    options.flashImage = PatternImage();
    options.fast = true;
    options.keepWholeTrace = true;
    PtySimServer server(options);
    QtBench bench(server.start());
    ASSERT_TRUE(bench.opened) << bench.panel.errorTexts().front();
    // A pseudo-terminal has no modem lines: said once, and the runs go on.
    ASSERT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_NE(bench.panel.notices[0].find("DTR/RTS"), std::string::npos);

    const std::clock_t cpuBefore = std::clock();
    ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    const auto flash = server.flash();
    for (unsigned a = 0xEC00; a <= 0xFFFF; ++a) {
        if (a <= 0xFBFF || a >= 0xFFD0) {
            ASSERT_EQ(bench.state.Image[static_cast<std::uint16_t>(a)], flash[a]) << std::hex << a;
        }
    }
    EXPECT_EQ(bench.state.Image[0xEC01], PatternImage().at(0xEC01));

    ASSERT_EQ(VerifyDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    EXPECT_EQ(bench.panel.lastStatus(), "Device Verify Complete...");
    EXPECT_EQ(sim::RangeRequests(server.trace()).size(), 2u * 131u);
    // Seconds of waiting for the power cycles and for bytes: a wait that blocks costs next to
    // no processor time (this counts the chip's server thread too), one that spins costs it all.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 2.0);
    EXPECT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_FALSE(bench.state.Busy);
}

// The host's termios frames the burst: two stop bits leave each routine the bit time it needs
// to call GETBYTE again; with one, the routine misses bytes and the run ends loudly.
TEST(QtSerialTest, BurstsReachTheRoutineOnlyWithTwoStopBits) {
    PtySimOptions options;
    options.device = sim::DeviceKind::JK3;
    options.flashImage = PatternImage();
    options.fast = true;
    options.keepWholeTrace = true;
    {
        PtySimServer server(options);
        QtBench bench(server.start());
        ASSERT_TRUE(bench.opened);
        bench.session.routineBursts = true;
        ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
        EXPECT_EQ(bench.state.Image[0xEC01], PatternImage().at(0xEC01));
        const sim::Trace trace = server.trace();
        EXPECT_EQ(sim::RangeRequests(trace).size(), 131u);
        // The last request's five frames, one stop bit and one bit of idle line apart.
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
    }
    PtySimServer server(options);
    QtBench<OneStopBitPort> bench(server.start());
    ASSERT_TRUE(bench.opened);
    bench.session.routineBursts = true;
    EXPECT_EQ(ReadDeviceClick(bench.session), RunResult::NoResponse);
    EXPECT_EQ(bench.panel.lastStatus(), "Device Not Response");
    const sim::Trace trace = server.trace();
    EXPECT_TRUE(std::any_of(trace.entries().begin(), trace.entries().end(),
                            [](const sim::TraceEntry& entry) { return entry.missed; }));
    EXPECT_FALSE(bench.state.Busy);
}

TEST(QtSerialTest, ADeviceThatGoesAwayEndsTheRunAsNoResponse) {
    PtySimOptions options;
    options.fast = true;
    auto server = std::make_unique<PtySimServer>(options);
    QtBench bench(server->start());
    ASSERT_TRUE(bench.opened);
    bench.panel.onStatus = [&server](const std::string& text) {
        if (text.rfind("Reading : ", 0) == 0) {
            server->stop();
        }
    };
    EXPECT_EQ(ReadDeviceClick(bench.session), RunResult::NoResponse);
    EXPECT_EQ(bench.panel.lastStatus(), "Device Not Response");
    EXPECT_FALSE(bench.state.Busy);
    EXPECT_EQ(bench.panel.unlocks, 2);  // the start-up's run end and this run's
}

// The far end hung up while no run waits on the port (an adapter pulled between runs, a
// terminal's other side closed): the port is closed and says so once, and the program's event
// loop sleeps again until something happens, instead of waking for every hang-up the driver
// reports. The wake-ups are counted over a bounded stretch of the loop.
TEST(QtSerialTest, AHangUpWhileIdleClosesThePortOnceAndLetsTheLoopSleep) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    QtComPort port;
    port.setDevicePath(::ptsname(master));
    ASSERT_TRUE(port.open()) << port.openError();
    int wentAway = 0;
    QObject::connect(&port, &QtComPort::deviceWentAway, [&wentAway] { ++wentAway; });
    ::close(master);

    int wakeUps = 0;
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         [&wakeUps] { ++wakeUps; });
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(300), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);

    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(wentAway, 1);
    EXPECT_TRUE(port.takeDeviceLost());
    // The timer's own wake-up and the close's few; a loop spinning on the hang-up wakes
    // thousands of times in that stretch.
    EXPECT_LT(wakeUps, 20);
}

TEST(QtSerialTest, OpenErrorsSayWhatIsWrong) {
    QtComPort missing;
    missing.setDevicePath("/dev/tarvo-no-such-port");
    EXPECT_FALSE(missing.open());
    EXPECT_NE(missing.openError().find("does not exist"), std::string::npos) << missing.openError();

    PtySimOptions options;
    PtySimServer server(options);
    const std::string path = server.start();
    QtComPort first;
    first.setDevicePath(path);
    ASSERT_TRUE(first.open()) << first.openError();
    QtComPort second;
    second.setDevicePath(path);
    EXPECT_FALSE(second.open());
    EXPECT_NE(second.openError().find("busy"), std::string::npos) << second.openError();
}

// The Qt port's speed change reaches the terminal (read through a descriptor of the test's
// own: the settings are the terminal's), stays through a change of the stop bits, and a speed
// the line has not is refused with the port keeping its own.
TEST(QtSerialTest, TheSpeedChangeReachesTheTerminalAndAnotherSpeedIsRefused) {
    PtySimServer server(PtySimOptions{});
    const std::string path = server.start();
    QtComPort port;
    port.setDevicePath(path);
    ASSERT_TRUE(port.open()) << port.openError();
    const int terminal = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(terminal, 0);
    auto speed = [terminal] {
        termios line{};
        EXPECT_EQ(::tcgetattr(terminal, &line), 0);
        return ::cfgetospeed(&line);
    };
    EXPECT_EQ(speed(), B9600);
    const struct {
        unsigned baud;
        speed_t speed;
    } speeds[] = {{19200, B19200}, {38400, B38400}, {57600, B57600}};
    for (const auto& c : speeds) {
        ASSERT_TRUE(port.setBaudRate(c.baud)) << port.baudRateError();
        EXPECT_EQ(speed(), c.speed) << c.baud;
    }
    port.setStopBits(StopBits::Two);
    EXPECT_EQ(speed(), B57600);
    EXPECT_FALSE(port.setBaudRate(115200));
    EXPECT_EQ(port.baudRateError(),
              "115200 baud is not a speed of the line (9600, 19200, 38400 or 57600)");
    EXPECT_EQ(speed(), B57600);
    ::close(terminal);
}

TEST(QtSerialTest, APortWithNoDeviceChosenSaysSo) {
    QtComPort port;
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.openError(), "no port has been chosen");
    port.setDevicePath("/dev/pts/7");
    EXPECT_EQ(port.deviceName(), "/dev/pts/7");
}

}  // namespace
}  // namespace tarvo
