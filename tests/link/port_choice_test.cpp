// Choosing the port: opening it with the target powered, an open failure the operator can act
// on, and a port without modem lines.

#include "link/port_choice.h"

#include <gtest/gtest.h>

#include "link/run_frame.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// A port whose open and modem lines do what the test says.
class ScriptedPort : public ComPort {
public:
    bool opens = true;
    bool modemLines = true;
    int number = 0;
    int opened = 0;

    void setPortNumber(int n) override { number = n; }
    bool open() override {
        ++opened;
        isOpen_ = opens;
        return opens;
    }
    std::string openError() const override {
        return "permission denied. Add your user to the dialout group";
    }
    std::string deviceName() const override { return "/dev/ttyS" + std::to_string(number - 1); }
    bool isOpen() const override { return isOpen_; }
    void setDtr(bool on) override { dtr = on; }
    void setRts(bool on) override { rts = on; }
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

TEST(PortChoiceTest, ListEntriesOpenPortsOneToFourWithTheTargetPowered) {
    for (int index = 0; index < 4; ++index) {
        PortBench bench;
        EXPECT_TRUE(SelectComportChange(bench.session, index));
        EXPECT_EQ(bench.port.number, index + 1);
        EXPECT_TRUE(bench.port.dtr);
        EXPECT_FALSE(bench.port.rts);
        EXPECT_TRUE(bench.panel.errorBoxes.empty());
    }
}

TEST(PortChoiceTest, NoEntryChosenDoesNothingAtAll) {
    PortBench bench;
    EXPECT_FALSE(SelectComportChange(bench.session, -1));
    EXPECT_FALSE(SelectComportChange(bench.session, 4));
    EXPECT_EQ(bench.port.opened, 0);
    EXPECT_EQ(bench.port.number, 0);
}

TEST(PortChoiceTest, AFailedOpenNamesTheDeviceAndTheReason) {
    PortBench bench;
    bench.port.opens = false;
    EXPECT_FALSE(SelectComportChange(bench.session, 1));
    ASSERT_EQ(bench.panel.errorBoxes.size(), 1u);
    const std::string& text = bench.panel.errorBoxes[0].text;
    EXPECT_NE(text.find("/dev/ttyS1"), std::string::npos) << text;
    EXPECT_NE(text.find("dialout"), std::string::npos) << text;
    EXPECT_FALSE(bench.port.dtr) << "a port that did not open is not driven";
}

TEST(PortChoiceTest, APortWithoutModemLinesIsNamedOnceAndTheRunGoesOn) {
    PortBench bench;
    bench.port.modemLines = false;
    EXPECT_TRUE(SelectComportChange(bench.session, 0));
    bench.state.Busy = true;
    AfterRun(bench.session);
    AfterRun(bench.session);
    ASSERT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_NE(bench.panel.notices[0].find("/dev/ttyS0"), std::string::npos);
    EXPECT_NE(bench.panel.notices[0].find("DTR/RTS"), std::string::npos);
    EXPECT_TRUE(bench.session.modemLinesWarned);
    EXPECT_FALSE(bench.state.Busy);
}

}  // namespace
}  // namespace tarvo
