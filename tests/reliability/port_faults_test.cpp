// The serial device going away in the middle of a run, as a USB adapter pulled from its socket:
// the simulated chip is served on a pseudo-terminal, and closing the terminal's other side is
// the pull. Whenever it comes, the run ends with a report through one run end, nothing
// crashes, and what follows on the dead port says so too.
//
// These run in real time: the run start holds the line quiet for its 3.5 s power cycle, and a
// device that is gone is noticed by the byte time-out.

#include <gtest/gtest.h>

#include <filesystem>

#include <QTimer>
#include <chrono>
#include <memory>

#include "image/device_choice.h"
#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "operations/operations.h"
#include "operations/port_choice.h"
#include "operations/start_up.h"
#include "sim/trace.h"
#include "simlink/pty_sim_server.h"
#include "tests/link/core_application.h"
#include "tests/link/recording_panel.h"

namespace tarvo::reliability {
namespace {

struct PulledPortBench {
    // Fast, the chip answers as quickly as the terminal carries bytes; paced, at 9600 baud.
    explicit PulledPortBench(bool fast = true) {
        PtySimOptions options;
        options.device = sim::DeviceKind::JK1;
        options.fast = fast;
        options.keepWholeTrace = true;  // read back to see what crossed the line
        server = std::make_unique<PtySimServer>(options);
        devicePath = server->start();
        StartUp(session);
        SelectDevice(state, 0);
        opened = SelectComportChange(session, devicePath);
        panel.forget();
    }

    // Pulls the adapter `delay` after the status line first shows a text starting with `prefix`
    // (at once for no delay).
    void pullAfter(const std::string& prefix, std::chrono::milliseconds delay) {
        panel.onStatus = [this, prefix, delay](const std::string& text) {
            if (pulled || text.rfind(prefix, 0) != 0) {
                return;
            }
            pulled = true;
            if (delay.count() == 0) {
                server->stop();
            } else {
                QTimer::singleShot(delay, [this] { server->stop(); });
            }
        };
    }

    void expectEndedAsNoResponse(RunResult result) {
        EXPECT_EQ(result, RunResult::NoResponse) << panel.lastStatus();
        EXPECT_EQ(panel.lastStatus(), "Device Not Response");
        ASSERT_FALSE(panel.errorTexts().empty());
        EXPECT_EQ(panel.errorTexts().back(), "Device Not Response");
        // The bare time-out does not tell a dead chip from a pulled adapter: the run end says
        // which device went.
        ASSERT_FALSE(panel.notices.empty());
        EXPECT_NE(panel.notices.back().find(port.deviceName() + " went away"), std::string::npos)
            << panel.notices.back();
        EXPECT_EQ(panel.locks, 1);
        EXPECT_EQ(panel.unlocks, 1);
        EXPECT_FALSE(state.Busy);
        EXPECT_FALSE(state.StopRequested);
    }

    std::unique_ptr<PtySimServer> server;
    QtComPort port;
    QtEventPump pump;
    ProgramState state;
    testing::RecordingPanel panel{[] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }};
    Session session{state, port, pump, panel};
    std::string devicePath;
    bool opened = false;
    bool pulled = false;
};

TEST(PulledPortTest, DuringThePowerCycleBeforeTheCode) {
    PulledPortBench bench;
    ASSERT_TRUE(bench.opened);
    bench.pullAfter("Initial Device Waiting....", std::chrono::milliseconds(500));
    bench.expectEndedAsNoResponse(BlankDeviceClick(bench.session));
    EXPECT_FALSE(bench.port.isOpen()) << "the port should have noticed its device gone";
}

TEST(PulledPortTest, WhileTheRoutineIsLoading) {
    PulledPortBench bench;
    ASSERT_TRUE(bench.opened);
    bench.pullAfter("Verify Command Loading....", std::chrono::milliseconds(0));
    bench.expectEndedAsNoResponse(VerifyDeviceClick(bench.session));
    EXPECT_FALSE(bench.port.isOpen());
}

TEST(PulledPortTest, WhileProgrammingBlocks) {
    PulledPortBench bench(false);  // paced, so that the blocks take long enough to be cut
    ASSERT_TRUE(bench.opened);
    bench.pullAfter("Programming : ", std::chrono::milliseconds(300));
    bench.expectEndedAsNoResponse(ProgramDeviceClick(bench.session));
    EXPECT_FALSE(bench.port.isOpen());
    const auto blocks = sim::ProgramBlocks(bench.server->trace());
    EXPECT_GT(blocks.size(), 0u);
    EXPECT_LT(blocks.size(), 51u) << "the pull came too late to cut the blocks";
}

// After the pull the port is closed: the next run says that nothing is there to send to, and
// choosing the port again says why it cannot be opened.
TEST(PulledPortTest, WhatFollowsOnTheDeadPortSaysSo) {
    PulledPortBench bench;
    ASSERT_TRUE(bench.opened);
    bench.pullAfter("Reading : ", std::chrono::milliseconds(0));
    bench.expectEndedAsNoResponse(ReadDeviceClick(bench.session));
    bench.panel.forget();

    EXPECT_EQ(EraseDeviceClick(bench.session), RunResult::NoResponse);
    EXPECT_EQ(bench.panel.errorTexts(),
              (std::vector<std::string>{"Comport Not Found", "Device Not Response"}));
    EXPECT_EQ(bench.panel.unlocks, 1);
    EXPECT_FALSE(bench.state.Busy);
    EXPECT_TRUE(bench.panel.notices.empty()) << "the pull was told once already";

    bench.panel.forget();
    // Tests run side by side, and a pseudo-terminal's number is free for the next one to take
    // once the pull has closed it: then the path names another test's terminal.
    if (std::filesystem::exists(bench.devicePath)) {
        GTEST_SKIP() << bench.devicePath << " was taken by another terminal after the pull";
    }
    EXPECT_FALSE(SelectComportChange(bench.session, bench.devicePath));
    ASSERT_EQ(bench.panel.errorTexts().size(), 1u);
    EXPECT_NE(bench.panel.errorTexts().front().find("does not exist"), std::string::npos)
        << bench.panel.errorTexts().front();
}

}  // namespace
}  // namespace tarvo::reliability
