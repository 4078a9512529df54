// The idle line the host keeps before each of its bytes, read off the simulated wire of every
// operation: 1.5 bit times after anything it received while the monitor listens, 12.5 after the
// echo of a command's last byte, and the routines' receive gap once a routine runs. A stop
// during one of these waits is a stop like any other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "link/byte_link.h"
#include "link/line_timing.h"
#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

constexpr sim::Time kBit = sim::kBitTime;

// The least idle time the host left before its bytes, by what came before them.
struct LeastGaps {
    std::optional<sim::Time> afterMonitorByte;   // since the last byte received
    std::optional<sim::Time> afterCommand;       // since the echo of a command's last byte
    std::optional<sim::Time> beforeRoutineByte;  // since the last byte received
    std::size_t commands = 0;
};

void keepLeast(std::optional<sim::Time>& least, sim::Time gap) {
    if (!least || gap < *least) {
        least = gap;
    }
}

int OperandsOf(std::uint8_t command) {
    switch (command) {
        case 0x49:
            return 3;
        case 0x4A:
            return 2;
        case 0x19:
            return 1;
        default:
            return 0;
    }
}

bool IsCommand(std::uint8_t value) {
    return value == 0x49 || value == 0x4A || value == 0x19 || value == 0x1A || value == 0x0C ||
           value == 0x28;
}

// Plays the monitor's part over the host's bytes of each powered stretch of the trace.
LeastGaps MeasureGaps(const sim::Trace& trace) {
    LeastGaps least;
    const auto& entries = trace.entries();
    const auto& power = trace.powerEvents();
    std::size_t nextPower = 0;
    int securityLeft = 0;
    int operandsLeft = 0;
    bool routine = false;
    bool first = true;
    std::optional<sim::Time> commandEcho;  // arrival of the echo of the last command's last byte
    sim::Time lastArrival{0};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const sim::TraceEntry& entry = entries[i];
        while (nextPower < power.size() && power[nextPower].time <= entry.time) {
            if (power[nextPower].on) {
                securityLeft = 8;
                operandsLeft = 0;
                routine = false;
                first = true;
                commandEcho.reset();
            }
            ++nextPower;
        }
        if (entry.direction == sim::Direction::ChipToHost) {
            lastArrival = std::max(lastArrival, sim::ArrivalTime(entry));
            continue;
        }
        if (!first) {
            const sim::Time gap = entry.time - lastArrival;
            keepLeast(routine ? least.beforeRoutineByte : least.afterMonitorByte, gap);
            if (commandEcho) {
                keepLeast(least.afterCommand, entry.time - *commandEcho);
            }
        }
        first = false;
        commandEcho.reset();
        lastArrival = std::max(lastArrival, sim::ArrivalTime(entry));
        if (routine) {
            continue;
        }
        bool ended = false;
        std::uint8_t command = 0;
        if (securityLeft > 0) {
            --securityLeft;
        } else if (operandsLeft > 0) {
            ended = --operandsLeft == 0;
        } else {
            command = entry.byte;
            operandsLeft = OperandsOf(command);
            ended = operandsLeft == 0 && IsCommand(command);
            routine = command == 0x28;
        }
        if (ended) {
            ++least.commands;
            // The monitor's echo is the chip's next frame.
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                if (entries[j].direction == sim::Direction::ChipToHost) {
                    commandEcho = sim::ArrivalTime(entries[j]);
                    break;
                }
            }
        }
    }
    return least;
}

double Bits(sim::Time time) {
    return static_cast<double>(time.count()) / kBit.count();
}

struct OperationCase {
    const char* name;
    RunResult (*click)(Session&);
    void (*arrange)(OperationBench&);
};

const OperationCase kOperations[] = {
    {"Erase", EraseDeviceClick, [](OperationBench&) {}},
    {"Blank", BlankDeviceClick, [](OperationBench&) {}},
    {"Program", ProgramDeviceClick,
     [](OperationBench& b) {
         for (unsigned a = 0xEC00; a <= 0xEC7F; ++a) {
             b.state.Image[static_cast<std::uint16_t>(a)] = Pattern(a, 1)[0];
         }
     }},
    {"Verify", VerifyDeviceClick, [](OperationBench&) {}},
    {"Read", ReadDeviceClick, [](OperationBench&) {}},
};

TEST(IdleLineTest, TheHostKeepsTheChipsIdleTimesBeforeEveryByte) {
    for (const OperationCase& c : kOperations) {
        SCOPED_TRACE(c.name);
        OperationBench bench(sim::DeviceKind::JK1);
        c.arrange(bench);
        ASSERT_EQ(c.click(bench.session), RunResult::Success);
        EXPECT_EQ(bench.target.chip().missedBytes(), 0u);

        const LeastGaps least = MeasureGaps(bench.target.trace());
        ASSERT_TRUE(least.afterMonitorByte && least.afterCommand && least.beforeRoutineByte);
        EXPECT_GT(least.commands, 70u);  // the routine's load and start are in
        EXPECT_GE(*least.afterMonitorByte, 3 * kBit / 2);
        EXPECT_GE(*least.afterCommand, 11 * kBit + 3 * kBit / 2);
        EXPECT_GE(*least.beforeRoutineByte, kIdleBeforeRoutineByte);
        std::printf(
            "[ idle line ] %-8s least gap after a monitor byte %.2f bits, after a "
            "command %.2f bits, before a routine byte %.1f us\n",
            c.name, Bits(*least.afterMonitorByte), Bits(*least.afterCommand),
            least.beforeRoutineByte->count() / 1000.0);
    }
}

// The moment, in a clean Read, when the host has just taken the echo of a WRITE's last byte
// and holds the line for the monitor's cancel window.
sim::Time InsideACancelWindowWait() {
    OperationBench bench(sim::DeviceKind::JK1);
    EXPECT_EQ(ReadDeviceClick(bench.session), RunResult::Success);
    const auto& entries = bench.target.trace().entries();
    int hostBytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The security code, the status READ (3 bytes) and the WRITE $00 $80 $00 (4 bytes):
        // host byte 15 is the WRITE's data, and the chip's frame after it its monitor echo.
        if (entries[i].direction == sim::Direction::HostToChip && ++hostBytes == 15) {
            return sim::ArrivalTime(entries[i + 1]) + 5 * kBit;
        }
    }
    ADD_FAILURE() << "no WRITE in the trace";
    return sim::Time{0};
}

TEST(IdleLineTest, AStopDuringAnIdleWaitIsAStopLikeAnyOther) {
    const sim::Time when = InsideACancelWindowWait();
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "answered Yes" : "answered No");
        OperationBench bench(sim::DeviceKind::JK1);
        bench.clickPowerOffAt(when);
        bench.panel.answerNext({yes});
        const RunResult result = ReadDeviceClick(bench.session);
        EXPECT_EQ(bench.panel.questions.size(), 1u);
        if (yes) {
            EXPECT_EQ(result, RunResult::UserStopped);
            EXPECT_EQ(bench.panel.lastStatus(), "User Stop Command Abort....");
            // Nothing more went out once the question was answered.
            const auto& entries = bench.target.trace().entries();
            std::optional<sim::Time> lastHost;
            for (const sim::TraceEntry& entry : entries) {
                if (entry.direction == sim::Direction::HostToChip) {
                    lastHost = entry.time;
                }
            }
            ASSERT_TRUE(lastHost);
            EXPECT_LT(*lastHost, when);
        } else {
            EXPECT_EQ(result, RunResult::Success);
            EXPECT_EQ(bench.target.chip().missedBytes(), 0u);
        }
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
    }
}

}  // namespace
}  // namespace tarvo
