// Choosing the port: opening its device with the target powered, an open failure the
// operator can act on, a port without modem lines and a slow USB adapter.

#include "operations/port_choice.h"

#include <gtest/gtest.h>

#include <utility>

#include "operations/run_frame.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// A port whose open and modem lines do what the test says.
class ScriptedPort : public ComPort {
public:
    bool opens = true;
    bool modemLines = true;
    std::string path;
    int opened = 0;
    std::string adapterNotice;

    void setDevicePath(const std::string& p) override { path = p; }
    bool open() override {
        ++opened;
        isOpen_ = opens;
        return opens;
    }
    std::string openError() const override {
        return "permission denied. Add your user to the dialout group";
    }
    std::string deviceName() const override { return path; }
    std::string takeAdapterNotice() override { return std::exchange(adapterNotice, {}); }
    bool isOpen() const override { return isOpen_; }
    void setDtr(bool on) override { dtr = on; }
    void setRts(bool on) override { rts = on; }
    void setStopBits(StopBits) override {}
    bool setBaudRate(unsigned) override { return true; }
    std::string baudRateError() const override { return {}; }
    bool canDriveModemLines() const override { return modemLines; }
    bool byteWaiting() override { return false; }
    std::uint8_t readByte() override { return 0; }
    int outputFree() override { return 1; }
    void writeByte(std::uint8_t) override {}
    void flushInput() override {}
    void flushOutput() override {}

    bool dtr = false;
    bool rts = true;

private:
    bool isOpen_ = false;
};

struct PortBench {
    SimulatedTarget target{sim::DeviceKind::JK3};
    ProgramState state;
    RecordingPanel panel{[this] { return target.now(); }};
    ScriptedPort port;
    Session session{state, port, target.pump(), panel};
};

TEST(PortChoiceTest, TheChosenDeviceIsOpenedWithTheTargetPowered) {
    for (const char* path :
         {"/dev/ttyS0", "/dev/ttyS3", "/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A50285BI"}) {
        PortBench bench;
        EXPECT_TRUE(SelectComportChange(bench.session, path));
        EXPECT_EQ(bench.port.path, path);
        EXPECT_EQ(bench.port.opened, 1);
        EXPECT_TRUE(bench.port.dtr);
        EXPECT_FALSE(bench.port.rts);
        EXPECT_TRUE(bench.panel.errorBoxes.empty());
        EXPECT_TRUE(bench.panel.notices.empty());
    }
}

TEST(PortChoiceTest, NoEntryChosenDoesNothingAtAll) {
    PortBench bench;
    EXPECT_FALSE(SelectComportChange(bench.session, ""));
    EXPECT_EQ(bench.port.opened, 0);
    EXPECT_EQ(bench.port.path, "");
}

TEST(PortChoiceTest, AFailedOpenNamesTheDeviceAndTheReason) {
    PortBench bench;
    bench.port.opens = false;
    EXPECT_FALSE(SelectComportChange(bench.session, "/dev/ttyS1"));
    ASSERT_EQ(bench.panel.errorBoxes.size(), 1u);
    const std::string& text = bench.panel.errorBoxes[0].text;
    EXPECT_NE(text.find("/dev/ttyS1"), std::string::npos) << text;
    EXPECT_NE(text.find("dialout"), std::string::npos) << text;
    EXPECT_FALSE(bench.port.dtr) << "a port that did not open is not driven";
}

TEST(PortChoiceTest, APortWithoutModemLinesIsNamedOnceAndTheRunGoesOn) {
    PortBench bench;
    bench.port.modemLines = false;
    EXPECT_TRUE(SelectComportChange(bench.session, "/dev/ttyS0"));
    bench.state.Busy = true;
    AfterRun(bench.session);
    AfterRun(bench.session);
    ASSERT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_NE(bench.panel.notices[0].find("/dev/ttyS0"), std::string::npos);
    EXPECT_NE(bench.panel.notices[0].find("DTR/RTS"), std::string::npos);
    EXPECT_TRUE(bench.session.modemLinesWarned);
    EXPECT_FALSE(bench.state.Busy);
}

TEST(PortChoiceTest, WhatThePortSaysOfItsAdapterReachesTheOperator) {
    PortBench bench;
    bench.port.adapterNotice = "The USB serial adapter /dev/ttyUSB0 holds each byte for 16 ms";
    EXPECT_TRUE(SelectComportChange(bench.session, "/dev/ttyUSB0"));
    EXPECT_TRUE(SelectComportChange(bench.session, "/dev/ttyUSB0"));
    ASSERT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_NE(bench.panel.notices[0].find("16 ms"), std::string::npos);
    EXPECT_TRUE(bench.panel.errorBoxes.empty());
}

}  // namespace
}  // namespace tarvo
