// SendByte, ReadByte, the timed DTR wait and the operator's stop, against the simulated line.

#include "link/byte_link.h"

#include <gtest/gtest.h>

#include "sim/trace.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using namespace testing;

class ByteLinkTest : public ::testing::Test {
protected:
    ByteLinkTest() {
        // An operation is under way: a click only raises the stop request.
        bench.state.Busy = true;
    }

    std::size_t hostBytesSent() {
        return sim::BytesSent(bench.target.trace(), sim::Direction::HostToChip).size();
    }

    SimBench bench;
    Session& session = bench.session;
};

TEST_F(ByteLinkTest, ReadTimesOutAfterItsLimitWithZero) {
    const sim::Time start = bench.target.now();
    std::uint8_t value = 0x55;
    EXPECT_FALSE(ReadByte(session, value, kByteTimeoutMs));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(bench.target.now() - start, 1500ms);
    EXPECT_TRUE(bench.session.timerExpired);
}

TEST_F(ByteLinkTest, SentByteComesBackAsTheLineEchoAndStopsTheTimer) {
    // Powered, the monitor echoes the first security byte too.
    SendByte(session, 0xA5);
    std::uint8_t value = 0;
    ASSERT_TRUE(ReadByte(session, value, kByteTimeoutMs));
    EXPECT_EQ(value, 0xA5);
    EXPECT_FALSE(bench.session.timerExpired);
    EXPECT_EQ(hostBytesSent(), 1u);
}

TEST_F(ByteLinkTest, StopAnsweredNoKeepsTheSameTimeLimit) {
    const sim::Time start = bench.target.now();
    bench.clickPowerOffAt(start + 400ms);
    bench.panel.answerNext({false});
    std::uint8_t value = 0;
    EXPECT_FALSE(ReadByte(session, value, kByteTimeoutMs));
    ASSERT_EQ(bench.panel.questions.size(), 1u);
    EXPECT_EQ(bench.panel.questions[0].text, "Do you want to Stop Command..?");
    EXPECT_EQ(bench.panel.questions[0].time - start, 400ms);
    EXPECT_EQ(bench.target.now() - start, 1500ms);
    EXPECT_FALSE(bench.state.UserAborted);
    EXPECT_FALSE(bench.state.StopRequested);
}

TEST_F(ByteLinkTest, StopAnsweredNoWhileTheEchoIsOnTheWireStillGetsTheByte) {
    bench.clickPowerOffAt(bench.target.now() + 500us);
    bench.panel.answerNext({false});
    SendByte(session, 0xFF);
    std::uint8_t value = 0;
    EXPECT_TRUE(ReadByte(session, value, kByteTimeoutMs));
    EXPECT_EQ(value, 0xFF);
    EXPECT_EQ(bench.panel.questions.size(), 1u);
}

TEST_F(ByteLinkTest, StopAnsweredYesEndsTheReadAtOnce) {
    const sim::Time start = bench.target.now();
    bench.clickPowerOffAt(start + 400ms);
    bench.panel.answerNext({true});
    std::uint8_t value = 0x55;
    EXPECT_FALSE(ReadByte(session, value, kByteTimeoutMs));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(bench.target.now() - start, 400ms);
    EXPECT_TRUE(bench.state.UserAborted);
    EXPECT_FALSE(bench.state.StopRequested);
}

TEST_F(ByteLinkTest, StopBeforeASendYesLeavesTheByteUnsentNoSendsIt) {
    bench.state.StopRequested = true;
    bench.panel.answerNext({true});
    SendByte(session, 0x12);
    EXPECT_EQ(hostBytesSent(), 0u);
    EXPECT_TRUE(bench.state.UserAborted);

    bench.state.StopRequested = true;
    bench.panel.answerNext({false});
    SendByte(session, 0x34);
    EXPECT_EQ(hostBytesSent(), 1u);
    EXPECT_FALSE(bench.state.UserAborted);
}

TEST_F(ByteLinkTest, SendOnAClosedPortShowsComportNotFoundAndSendsNothing) {
    SimulatedTarget unopened(sim::DeviceKind::JK3);
    RecordingPanel panel;
    Session closed{bench.state, unopened.port(), unopened.pump(), panel};
    SendByte(closed, 0x12);
    SendByte(closed, 0x34);
    EXPECT_EQ(panel.errorTexts(),
              (std::vector<std::string>{"Comport Not Found", "Comport Not Found"}));
    EXPECT_TRUE(unopened.trace().entries().empty());
}

TEST_F(ByteLinkTest, StopDuringADtrWaitEndsItAndTheNextOneAtOnce) {
    const sim::Time start = bench.target.now();
    bench.clickPowerOffAt(start + 300ms);
    WaitWithDtr(session, false, 2500);
    EXPECT_EQ(bench.target.now() - start, 300ms);
    EXPECT_FALSE(bench.target.line().dtr());
    EXPECT_TRUE(bench.state.StopRequested);

    WaitWithDtr(session, true, 1000);
    EXPECT_EQ(bench.target.now() - start, 300ms);
    EXPECT_TRUE(bench.target.line().dtr());
    EXPECT_TRUE(bench.panel.questions.empty());
}

TEST_F(ByteLinkTest, AStopLeftRaisedByADtrWaitIsAskedByTheNextByteWait) {
    for (bool yes : {false, true}) {
        const sim::Time start = bench.target.now();
        bench.clickPowerOffAt(start + 100ms);
        WaitWithDtr(session, true, 1000);
        bench.panel.answerNext({yes});
        std::uint8_t value = 0;
        EXPECT_FALSE(ReadByte(session, value, kByteTimeoutMs));
        EXPECT_EQ(bench.state.UserAborted, yes);
        // Yes ends the wait at once; No lets it run to its time-out.
        EXPECT_EQ(bench.target.now() - start, yes ? 100ms : 1600ms);
    }
    EXPECT_EQ(bench.panel.questions.size(), 2u);
}

TEST_F(ByteLinkTest, DtrWaitLastsItsTime) {
    const sim::Time start = bench.target.now();
    WaitWithDtr(session, false, 2500);
    EXPECT_EQ(bench.target.now() - start, 2500ms);
    EXPECT_TRUE(bench.session.timerExpired);
}

TEST_F(ByteLinkTest, PowerOffCutsPowerAtOnceOnlyWhenIdle) {
    PowerOffClick(session);
    EXPECT_TRUE(bench.state.StopRequested);
    EXPECT_TRUE(bench.target.line().dtr()) << "a running operation is only asked to stop";

    bench.state.Busy = false;
    PowerOffClick(session);
    EXPECT_FALSE(bench.target.line().dtr());
    EXPECT_FALSE(bench.target.chip().isPowered());
}

}  // namespace
}  // namespace tarvo
