// The simulated chip behind the host's own seams: a port and an event pump in virtual time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "simlink/simulated_target.h"
#include "tests/sim/routine_images.h"

namespace {

using namespace std::chrono_literals;

// A host wait as the link makes it: pump until a byte is waiting or Timer1 fires.
std::optional<std::uint8_t> readByte(tarvo::SimulatedTarget& target, int timeoutMs = 1500) {
    bool expired = false;
    target.pump().startTimer(timeoutMs, [&] { expired = true; });
    while (!target.port().byteWaiting() && !expired) {
        target.pump().pumpOnce();
    }
    target.pump().stopTimer();
    if (!target.port().byteWaiting()) {
        return std::nullopt;
    }
    return target.port().readByte();
}

// Lets the line stay idle for `span`, as the host does before its next byte.
void idle(tarvo::SimulatedTarget& target, sim::Time span) {
    bool expired = false;
    target.pump().startFineTimer(span, [&] { expired = true; });
    while (!expired) {
        target.pump().pumpOnce();
    }
}

// The monitor hears a byte one bit time after its last frame; the host keeps 1.5.
constexpr sim::Time kIdleAfterFrame = 3 * sim::kBitTime / 2;
// After the echo of a command's last byte, the monitor's 11-bit cancel window as well.
constexpr sim::Time kCancelWindow = 11 * sim::kBitTime;

bool sendEchoed(tarvo::SimulatedTarget& target, std::uint8_t value) {
    idle(target, kIdleAfterFrame);
    target.port().writeByte(value);
    return readByte(target) == value && readByte(target) == value;
}

bool sendCommand(tarvo::SimulatedTarget& target, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (!sendEchoed(target, value)) {
            return false;
        }
    }
    idle(target, kCancelWindow);
    return true;
}

// The run start's power cycle: DTR off 2.5 s, on 1 s, buffers flushed.
void powerCycle(tarvo::SimulatedTarget& target) {
    target.port().setDtr(false);
    bool done = false;
    target.pump().startTimer(2500, [&] { done = true; });
    while (!done) {
        target.pump().pumpOnce();
    }
    target.port().setDtr(true);
    done = false;
    target.pump().startTimer(1000, [&] { done = true; });
    while (!done) {
        target.pump().pumpOnce();
    }
    target.port().flushInput();
    target.port().flushOutput();
}

TEST(SimulatedTarget, HoldsTheMonitorConversationThroughThePortInVirtualTime) {
    tarvo::SimulatedTarget target(sim::DeviceKind::JK1);
    target.chip().setFlash(0xF600, 0x3C);
    EXPECT_FALSE(target.chip().isPowered());
    ASSERT_TRUE(target.port().open());
    EXPECT_TRUE(target.chip().isPowered());  // opening raises DTR, as on Linux
    powerCycle(target);
    EXPECT_EQ(target.now(), 3500ms);

    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(sendEchoed(target, 0xFF)) << i;
    }
    EXPECT_EQ(readByte(target), 0x00);
    for (std::uint8_t value : {0x4A, 0xF6}) {
        ASSERT_TRUE(sendEchoed(target, value));
    }
    ASSERT_TRUE(sendEchoed(target, 0x00));
    EXPECT_EQ(readByte(target), 0x3C);
    // Every pumpOnce() jumped straight to the next event: the conversation took its line time.
    // Eleven bytes with both echoes and the idle line before each; the break and READ's data,
    // each after the monitor's turnaround, the data after the cancel window as well.
    const auto lineTime = 11 * (kIdleAfterFrame + 2 * sim::kByteTime + 2 * sim::kBitTime) +
                          2 * (sim::kByteTime + 2 * sim::kBitTime) + kCancelWindow;
    EXPECT_EQ(target.now(), sim::Time(3500ms) + lineTime);

    // No answer: the wait ends exactly when Timer1 fires.
    const sim::Time before = target.now();
    EXPECT_FALSE(readByte(target).has_value());
    EXPECT_EQ(target.now() - before, 1500ms);
}

TEST(SimulatedTarget, ScriptedActionsAndTimersRunInsidePumpOnceAtTheirTimes) {
    tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
    std::vector<std::pair<const char*, sim::Time>> seen;
    target.at(sim::Time(40ms), [&] { seen.push_back({"click", target.now()}); });
    target.pump().startTimer(100, [&] { seen.push_back({"replaced", target.now()}); });
    target.pump().startTimer(50, [&] { seen.push_back({"timer", target.now()}); });
    target.at(sim::Time(0ms), [&] { seen.push_back({"due now", target.now()}); });

    target.pump().pumpPending();  // runs what is due, moves no clock
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(target.now(), 0ms);
    target.pump().pumpOnce();
    target.pump().pumpOnce();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_STREQ(seen[1].first, "click");
    EXPECT_EQ(seen[1].second, 40ms);
    EXPECT_STREQ(seen[2].first, "timer");
    EXPECT_EQ(seen[2].second, 50ms);
    // Nothing is left that could happen: the wait fails loudly rather than hanging.
    EXPECT_THROW(target.pump().pumpOnce(), std::logic_error);
}

TEST(SimulatedTarget, AClosedPortNeitherSendsNorDrivesTheModemLines) {
    tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
    target.port().setDtr(true);
    target.port().writeByte(0xFF);
    EXPECT_FALSE(target.chip().isPowered());
    EXPECT_TRUE(target.trace().entries().empty());

    ASSERT_TRUE(target.port().open());
    EXPECT_EQ(target.port().deviceName(), "simulated chip");
    EXPECT_GT(target.port().outputFree(), 1000);
    target.port().writeByte(0x01);
    target.port().writeByte(0x02);
    target.port().writeByte(0x03);
    target.port().flushOutput();  // only the byte already on the wire goes on
    bool expired = false;
    target.pump().startTimer(10, [&] { expired = true; });
    target.pump().pumpOnce();
    EXPECT_EQ(target.port().readByte(), 0x01);
    while (!expired) {
        target.pump().pumpOnce();
    }
    EXPECT_FALSE(target.port().byteWaiting());
    // flushInput forgets what has arrived and not been read.
    target.port().writeByte(0x04);
    expired = false;
    target.pump().startTimer(10, [&] { expired = true; });
    while (!expired) {
        target.pump().pumpOnce();
    }
    EXPECT_TRUE(target.port().byteWaiting());
    target.port().flushInput();
    EXPECT_FALSE(target.port().byteWaiting());
}

TEST(SimulatedTarget, RunsTheReadRoutineAndTheTraceGivesBackItsRequests) {
    tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
    for (unsigned a = 0xEC00; a <= 0xEC0F; ++a) {
        target.chip().setFlash(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a));
    }
    ASSERT_TRUE(target.port().open());
    powerCycle(target);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(sendEchoed(target, 0xFF));
    }
    ASSERT_EQ(readByte(target), 0x00);
    ASSERT_TRUE(sendCommand(target, {0x49, 0x00, 0x80, 0x00}));
    for (std::uint8_t value : simtest::kReadImage) {
        ASSERT_TRUE(sendCommand(target, {0x19, value}));
    }
    ASSERT_TRUE(sendEchoed(target, 0x0C));
    ASSERT_EQ(readByte(target), 0x00);
    const auto frameLow = readByte(target);
    ASSERT_TRUE(frameLow);
    ASSERT_TRUE(sendCommand(target, {0x49, 0x00, *frameLow, 0x00}));
    for (std::uint8_t value : {0x00, 0x00, 0x00, 0x00, 0xAC}) {
        ASSERT_TRUE(sendCommand(target, {0x19, value}));
    }
    ASSERT_TRUE(sendCommand(target, {0x28}));

    // The read routine takes its request through GETBYTE, a few instruction times after each
    // byte.
    for (std::uint8_t value : {0x00, 0xEC, 0x00, 0xEC, 0x0F}) {
        idle(target, 25us);
        target.port().writeByte(value);
        ASSERT_EQ(readByte(target), value);  // the line's echo only
    }
    std::uint8_t sum = 0;
    for (unsigned a = 0xEC00; a <= 0xEC0F; ++a) {
        ASSERT_EQ(readByte(target), static_cast<std::uint8_t>(a));
        sum = static_cast<std::uint8_t>(sum + a);
    }
    EXPECT_EQ(readByte(target), sum);
    const std::vector<sim::RangeRequest> expected{{0xEC00, 0xEC0F}};
    EXPECT_EQ(sim::RangeRequests(target.trace()), expected);
}

}  // namespace
