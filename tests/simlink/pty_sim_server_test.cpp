// The chip on a pseudo-terminal, driven by a host with plain termios, read and write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "simlink/bare_pty_host.h"
#include "simlink/pty_sim_server.h"

namespace {

using namespace std::chrono_literals;
using tarvo::BarePtyHost;

constexpr std::array<std::uint8_t, 8> kBlank{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::array<std::uint8_t, 8> kCode{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(PtySimServer, HoldsTheMonitorConversationPacedAndFast) {
    struct Case {
        const char* name;
        bool fast;
        std::array<std::uint8_t, 8> sent;
        bool refuse;
        std::uint8_t status;
        std::uint8_t flashRead;
    };
    const Case cases[] = {
        {"paced, right code", false, kCode, false, 0x7F, 0x5A},
        {"fast, right code", true, kCode, false, 0x7F, 0x5A},
        {"fast, wrong code", true, kBlank, false, 0x3F, 0xAD},
        {"fast, refused", true, kCode, true, 0x3F, 0xAD},
    };
    for (const Case& c : cases) {
        tarvo::PtySimOptions options;
        options.device = sim::DeviceKind::JL3;
        options.fast = c.fast;
        options.flashImage = {{0xEC00, 0x5A}};
        options.securityBytes = kCode;
        options.keepWholeTrace = true;
        if (c.refuse) {
            options.faults.refuseSecurity();
        }
        tarvo::PtySimServer server(options);
        BarePtyHost host(server.start());
        ASSERT_TRUE(host.isOpen()) << c.name;
        ASSERT_EQ(host.securityCode(c.sent), 0x00) << c.name;
        EXPECT_EQ(host.monitorRead(0x0080), c.status) << c.name;
        EXPECT_EQ(host.monitorRead(0xEC00), c.flashRead) << c.name;
        server.stop();

        // Every byte crossed the simulated wire: the host's 14, each echoed by the monitor,
        // the break and the two data bytes.
        const sim::Trace trace = server.trace();
        EXPECT_EQ(sim::BytesSent(trace, sim::Direction::HostToChip).size(), 14u) << c.name;
        EXPECT_EQ(sim::BytesSent(trace, sim::Direction::ChipToHost).size(), 17u) << c.name;
    }
}

TEST(PtySimServer, PowerCyclesTheChipAfterTheLineHasBeenSilent) {
    tarvo::PtySimOptions options;
    options.fast = true;
    options.silenceForPowerCycle = 300ms;
    tarvo::PtySimServer server(options);
    BarePtyHost host(server.start());
    ASSERT_TRUE(host.isOpen());
    ASSERT_EQ(host.securityCode(kBlank), 0x00);
    ASSERT_TRUE(host.monitorWrite(0x0090, 0xA5));
    ASSERT_EQ(host.monitorRead(0x0090), 0xA5);
    const unsigned before = server.powerCycles();

    // The host falls silent, as its run start does; the server waits it out and cycles.
    ASSERT_TRUE(server.waitForPowerCycles(before + 1, 10s));
    // A fresh monitor: the security code again, and RAM has been lost.
    ASSERT_EQ(host.securityCode(kBlank), 0x00);
    EXPECT_NE(host.monitorRead(0x0090), 0xA5);
    EXPECT_EQ(server.flash()[0xEC00], 0xFF);
}

// A host in the same process tells the server of DTR: the chip's supply follows that, and a
// line kept quiet far beyond the silence rule (a stop question left open) costs nothing.
TEST(PtySimServer, PowerFollowsTheHostsDtrInsteadOfSilence) {
    tarvo::PtySimOptions options;
    options.fast = true;
    options.silenceForPowerCycle = 100ms;
    options.powerFollowsDtr = true;
    tarvo::PtySimServer server(options);
    BarePtyHost host(server.start());
    ASSERT_TRUE(host.isOpen());
    ASSERT_EQ(host.securityCode(kBlank), 0x00);
    ASSERT_TRUE(host.monitorWrite(0x0090, 0xA5));

    EXPECT_FALSE(server.waitForPowerCycles(1, 600ms)) << "silence cycled the chip";
    EXPECT_EQ(host.monitorRead(0x0090), 0xA5) << "the same monitor, RAM kept";

    server.setDtr(true);  // already on: no cycle
    EXPECT_EQ(server.powerCycles(), 0u);
    server.setDtr(false);
    EXPECT_EQ(server.powerCycles(), 0u);
    server.setDtr(true);
    EXPECT_EQ(server.powerCycles(), 1u);
    ASSERT_EQ(host.securityCode(kBlank), 0x00);
    EXPECT_NE(host.monitorRead(0x0090), 0xA5) << "a fresh monitor after the power cycle";

    const std::vector<sim::PowerEvent> power = server.trace().powerEvents();
    ASSERT_GE(power.size(), 3u);
    EXPECT_FALSE(power[power.size() - 2].on);
    EXPECT_TRUE(power.back().on);
}

// Three bytes written at once by a host that has set `speed` and `stopBits` on its end; the
// server is stopped once their echoes are in (or two seconds have passed), and the times the
// frames began on the simulated wire are returned.
std::vector<sim::Time> HostFrameStarts(speed_t speed, bool twoStopBits) {
    tarvo::PtySimOptions options;
    options.fast = true;
    options.keepWholeTrace = true;
    tarvo::PtySimServer server(options);
    const int fd = open(server.start().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    termios line{};
    tcgetattr(fd, &line);
    cfmakeraw(&line);
    cfsetspeed(&line, speed);
    if (twoStopBits) {
        line.c_cflag |= CSTOPB;
    }
    tcsetattr(fd, TCSANOW, &line);
    const std::uint8_t bytes[] = {0x11, 0x22, 0x33};
    if (write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
        std::size_t received = 0;
        pollfd ready{fd, POLLIN, 0};
        while (received < sizeof bytes && poll(&ready, 1, 2000) == 1) {
            std::uint8_t buffer[16];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            received += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
    }
    close(fd);
    server.stop();
    const sim::Trace trace = server.trace();
    std::vector<sim::Time> starts;
    for (const sim::TraceEntry& entry : trace.entries()) {
        if (entry.direction == sim::Direction::HostToChip) {
            starts.push_back(entry.time);
        }
    }
    return starts;
}

// The server paces the host's frames at the speed on the host's termios, as a UART sends them:
// bytes written together go out back to back, ten bit times apart at that speed (eleven with
// two stop bits); at 9600 exactly the line's kByteTime. The echo of each comes at its end, so a
// host at 19,200 baud has it in half the virtual time.
TEST(PtySimServer, PacesTheHostsFramesAtTheSpeedOnItsTerminal) {
    struct Case {
        const char* name;
        speed_t speed;
        bool twoStopBits;
        sim::Time spacing;
    };
    const Case cases[] = {
        {"9600", B9600, false, sim::kByteTime},
        {"19200", B19200, false, sim::Time{520'833}},
        {"57600, two stop bits", B57600, true, sim::Time{190'972}},
    };
    for (const Case& c : cases) {
        const std::vector<sim::Time> starts = HostFrameStarts(c.speed, c.twoStopBits);
        ASSERT_EQ(starts.size(), 3u) << c.name;
        EXPECT_EQ(starts[1] - starts[0], c.spacing) << c.name;
        EXPECT_EQ(starts[2] - starts[1], c.spacing) << c.name;
    }
}

TEST(PtySimServer, StoppingHangsUpTheTerminal) {
    tarvo::PtySimServer server(tarvo::PtySimOptions{});
    BarePtyHost host(server.start());
    ASSERT_TRUE(host.isOpen());
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(host.hungUp(2s));
}

}  // namespace
