// The host's port joined to the pin-level line through the simulated target: a routine that
// polls and drives PTB0 itself hears the host's frames as edges at the port's speed and answers
// in bits the host's own UART decodes, while the monitor and the ROM routines keep the byte line.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/pin_line.h"
#include "sim/rom_routines.h"
#include "simlink/sim_com_port.h"
#include "simlink/simulated_target.h"
#include "tests/sim/hc08_code.h"

namespace {

using namespace std::chrono_literals;
using simtest::Code;

// 2.4576 MHz bus cycles a bit at `baud`, rounded: 128 at 19,200 (exact), 43 at 57,600
// (42.67, +0.8 %).
int cellCycles(unsigned baud) {
    return static_cast<int>((sim::kBusClockHz + baud / 2) / baud);
}

// Receives a byte by polling PTB0, then sends its complement on PTB0, for ever. The receive
// is BRSET polling (5 cycles, the pin read in its third, so the start edge is seen 0 to 4
// cycles late), a wait of 1.5 cells less 2 cycles to the middle of data bit 0, then a BRSET
// sample into C and RORA every cell. The transmit drives the pin low by setting DDRB0 with the
// latch at 0, and releases it by clearing DDRB0; each cell is write to write.
std::vector<std::uint8_t> complementEcho(unsigned baud) {
    const int cell = cellCycles(baud);
    Code code;
    code.emit({0x11, 0x01});  // BCLR 0,PTB        latch low
    code.label("wait");
    code.branch({0x00, 0x01}, "wait");  // BRSET 0,PTB,wait  (5)
    // From the read that saw the start bit: 3 to the BRSET's end, the delay, MOV 4, 2 into
    // the next BRSET.
    code.delay(cell * 3 / 2 - 2 - 9);
    code.emit({0x6E, 0x08, 0xF3});  // MOV #8,$F3        (4)
    code.label("bit");
    code.branch({0x00, 0x01}, "sample");  // BRSET 0,PTB,+0    (5) C = pin
    code.label("sample");
    code.emit({0x46});  // RORA              (1)
    code.delay(cell - 11);
    code.branch({0x3B, 0xF3}, "bit");  // DBNZ $F3,bit      (5)
    // The last sample was data bit 7's middle: past the host's stop bit before answering.
    code.delay(cell);
    code.emit({0x43});  // COMA
    code.sendFrame(cell, "out");
    code.branch({0x20}, "wait");  // BRA wait
    return code.image();
}

// The host at the port, in the target's virtual time, as the link waits: pump until a byte
// is waiting or the timer fires.
class Host {
public:
    explicit Host(tarvo::SimulatedTarget& target)
        : target_(target), port_(static_cast<tarvo::SimComPort&>(target.port())) {}

    tarvo::SimComPort& port() { return port_; }

    std::optional<std::uint8_t> read(sim::Time timeout = 20ms) {
        bool expired = false;
        target_.pump().startFineTimer(timeout, [&] { expired = true; });
        while (!port_.byteWaiting() && !expired) {
            target_.pump().pumpOnce();
        }
        target_.pump().stopTimer();
        if (!port_.byteWaiting()) {
            return std::nullopt;
        }
        return port_.readByte();
    }

    void idle(sim::Time span) {
        bool expired = false;
        target_.pump().startFineTimer(span, [&] { expired = true; });
        while (!expired) {
            target_.pump().pumpOnce();
        }
    }

    // Writes `value` and gathers everything that arrives in the next `span`.
    std::vector<std::uint8_t> exchange(std::uint8_t value, sim::Time span = 3ms) {
        port_.writeByte(value);
        idle(span);
        std::vector<std::uint8_t> received;
        while (port_.byteWaiting()) {
            received.push_back(port_.readByte());
        }
        return received;
    }

    // A monitor byte at 9600: the line's echo and the monitor's.
    bool sendEchoed(std::uint8_t value) {
        idle(3 * sim::kBitTime / 2);
        port_.writeByte(value);
        return read() == value && read() == value;
    }

    bool command(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t value : bytes) {
            if (!sendEchoed(value)) {
                return false;
            }
        }
        idle(11 * sim::kBitTime);  // the cancel window
        return true;
    }

    // Opens the port (power on), passes the blank code, loads `image` at $0081 and RUNs it,
    // all at 9600 through the monitor.
    bool startRoutine(const std::vector<std::uint8_t>& image) {
        port_.open();
        idle(5ms);
        for (int i = 0; i < 8; ++i) {
            if (!sendEchoed(0xFF)) {
                return false;
            }
        }
        if (read() != 0x00 || !command({0x49, 0x00, 0x80, 0x00})) {  // the break; WRITE $0080
            return false;
        }
        for (std::uint8_t value : image) {
            if (!command({0x19, value})) {  // IWRITE
                return false;
            }
        }
        if (!sendEchoed(0x0C)) {  // READSP: the frame's PC lies 4 above the answer
            return false;
        }
        const auto high = read();
        const auto low = read();
        if (!high || !low) {
            return false;
        }
        const auto pc = static_cast<std::uint8_t>(*low + 4);
        if (!command({0x49, 0x00, pc, 0x00}) || !command({0x19, Code::kOrigin}) ||
            !command({0x28})) {
            return false;
        }
        idle(1ms);
        return true;
    }

private:
    tarvo::SimulatedTarget& target_;
    tarvo::SimComPort& port_;
};

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t value : bytes) {
        char item[8];
        std::snprintf(item, sizeof item, "%02X ", value);
        text += item;
    }
    return text;
}

std::size_t entriesFrom(tarvo::SimulatedTarget& target, sim::Direction direction) {
    std::size_t count = 0;
    for (const sim::TraceEntry& entry : target.trace().entries()) {
        count += entry.direction == direction ? 1 : 0;
    }
    return count;
}

const std::vector<std::uint8_t> kBytes{0x3C, 0x00, 0xFF, 0x81, 0x55};
// Without $00 and $FF, whose long run of one level reads the same at many speeds.
const std::vector<std::uint8_t> kMixedBytes{0x3C, 0x81, 0x55, 0xA7, 0x66};

TEST(PinWire, ARoutineOnThePinAnswersTheHostAtThePortsSpeed) {
    for (const unsigned baud : {19'200u, 38'400u, 57'600u}) {
        tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
        Host host(target);
        ASSERT_TRUE(host.startRoutine(complementEcho(baud))) << baud;
        ASSERT_TRUE(host.port().setBaudRate(baud));
        // The frame takes its time at the port's speed: the host's receiver, whose clock
        // started with the speed change, has the echo at the stop bit's last sample, 9 9/16
        // bits after the start.
        const sim::Time sent = target.now();
        host.port().writeByte(0xA5);
        ASSERT_EQ(host.read(), 0xA5);
        EXPECT_EQ(target.now() - sent, sim::bitsAfter(sim::Time::zero(), 9 * 16 + 9, 16 * baud))
            << baud;
        ASSERT_EQ(host.read(), 0x5A) << baud;
        // The host hears the answer at its stop bit's middle; the routine is back at its poll
        // only after the whole stop bit and its loop. A host that sent at once would start
        // before it listens.
        host.idle(1ms);
        for (std::uint8_t value : kBytes) {
            const auto answer = static_cast<std::uint8_t>(~value);
            EXPECT_EQ(hex(host.exchange(value)), hex({value, answer}))
                << baud << " baud: the echo, then the complement";
        }
        // Every one of those frames crossed as edges, none as a byte the monitor took.
        std::size_t onPin = 0;
        for (const sim::TraceEntry& entry : target.trace().entries()) {
            onPin += entry.onPin ? 1 : 0;
        }
        EXPECT_EQ(onPin, 2 * kBytes.size() + 2) << baud;
        EXPECT_EQ(target.chip().missedBytes(), 0u) << baud;
    }
}

// Host and routine at different speeds: neither reads the other, and the routine's answer,
// sent while the slower side's frame is still on the wire, may spoil the host's own echo too.
TEST(PinWire, AHostAtAnotherSpeedThanTheRoutineGetsGarbage) {
    struct Case {
        unsigned routineBaud;
        unsigned hostBaud;
    };
    for (const Case& c : {Case{57'600, 19'200}, Case{19'200, 57'600}, Case{57'600, 38'400}}) {
        tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
        Host host(target);
        ASSERT_TRUE(host.startRoutine(complementEcho(c.routineBaud)));
        ASSERT_TRUE(host.port().setBaudRate(c.hostBaud));
        const std::string label =
            std::to_string(c.hostBaud) + " to a routine at " + std::to_string(c.routineBaud);
        for (std::uint8_t value : kMixedBytes) {
            EXPECT_NE(hex(host.exchange(value, 4ms)),
                      hex({value, static_cast<std::uint8_t>(~value)}))
                << label;
        }
    }
}

// While the monitor listens, a host at another speed than 9600 hears its own frame, but what
// the monitor read and echoes comes back as garbage, never as the byte sent.
TEST(PinWire, TheMonitorAtNinetySixHundredReadsAHostAtAnotherSpeedWrong) {
    for (const unsigned baud : {19'200u, 38'400u, 57'600u}) {
        tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
        Host host(target);
        ASSERT_TRUE(host.port().open());
        host.idle(5ms);
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(host.sendEchoed(0xFF));
        }
        ASSERT_EQ(host.read(), 0x00);  // the break
        ASSERT_TRUE(host.port().setBaudRate(baud));
        for (std::uint8_t value : {0x4A, 0x0C, 0x3C}) {
            host.idle(2ms);
            const std::vector<std::uint8_t> received = host.exchange(value);
            ASSERT_GE(received.size(), 1u) << baud;
            EXPECT_EQ(received.front(), value) << baud << ": its own frame";
            for (std::size_t i = 1; i < received.size(); ++i) {
                EXPECT_NE(received[i], value) << baud << ": the monitor's echo";
            }
            const sim::TraceEntry* sent = nullptr;
            for (const sim::TraceEntry& entry : target.trace().entries()) {
                sent = entry.direction == sim::Direction::HostToChip ? &entry : sent;
            }
            ASSERT_NE(sent, nullptr);
            EXPECT_TRUE(sent->garbled) << baud;
            EXPECT_NE(sent->byte, value) << baud << ": what the monitor read";
        }
        // None of it reached the monitor as a command: no frame of the pin-level line either.
        for (const sim::TraceEntry& entry : target.trace().entries()) {
            EXPECT_FALSE(entry.onPin) << baud;
        }
    }
}

// The faults the sweeps script by byte position strike frames on the pin-level line too.
TEST(PinWire, ScriptedFaultsStrikeTheFramesOnThePin) {
    struct Case {
        const char* what;
        sim::Direction direction;
        bool drop;
        std::uint8_t mask;
        std::vector<std::uint8_t> received;  // for $3C
    };
    const Case cases[] = {
        // Wrong bits on the wire: the host's receiver and the routine both read $3D.
        {"a corrupted host frame", sim::Direction::HostToChip, false, 0x01, {0x3D, 0xC2}},
        // No edges at all: no echo and nothing for the routine to answer.
        {"a lost host frame", sim::Direction::HostToChip, true, 0, {}},
        // The routine answered $C3; the host's receiver decodes it wrong.
        {"a corrupted chip frame", sim::Direction::ChipToHost, false, 0x80, {0x3C, 0x43}},
        {"a lost chip frame", sim::Direction::ChipToHost, true, 0, {0x3C}},
    };
    for (const Case& c : cases) {
        tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
        Host host(target);
        ASSERT_TRUE(host.startRoutine(complementEcho(57'600)));
        ASSERT_TRUE(host.port().setBaudRate(57'600));
        ASSERT_EQ(hex(host.exchange(0x55)), hex({0x55, 0xAA})) << c.what;
        // Positions count from the power-on: the next frame of that side is this one.
        const std::size_t position = entriesFrom(target, c.direction);
        if (c.drop) {
            target.faults().dropByte(c.direction, position);
        } else {
            target.faults().corruptByte(c.direction, position, c.mask);
        }
        EXPECT_EQ(hex(host.exchange(0x3C)), hex(c.received)) << c.what;
        EXPECT_EQ(hex(host.exchange(0x0F)), hex({0x0F, 0xF0})) << c.what << ": and then none";
    }
}

// The chip's bus clock off: the routine's cells, counted in cycles, shrink or stretch while
// the host's stay. 2 % either way is inside what the loop and a 16x UART tolerate at 57,600;
// 6 % slow puts data bit 7's sample into the stop bit and the answer's cells 7 % long.
TEST(PinWire, AChipClockSixPercentSlowBreaksFiftySevenSixAndTwoPercentDoesNot) {
    struct Case {
        int percent;
        bool holds;
    };
    for (const Case& c : {Case{2, true}, Case{-2, true}, Case{-6, false}}) {
        tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
        target.faults().offsetChipClock(c.percent);
        Host host(target);
        ASSERT_TRUE(host.startRoutine(complementEcho(57'600))) << c.percent;
        ASSERT_TRUE(host.port().setBaudRate(57'600));
        int answered = 0;
        for (std::uint8_t value : kMixedBytes) {
            const std::vector<std::uint8_t> received = host.exchange(value);
            answered +=
                received == std::vector<std::uint8_t>{value, static_cast<std::uint8_t>(~value)} ? 1
                                                                                                : 0;
        }
        if (c.holds) {
            EXPECT_EQ(answered, static_cast<int>(kMixedBytes.size())) << c.percent << " %";
        } else {
            EXPECT_EQ(answered, 0) << c.percent << " %";
        }
    }
}

// The hand-over is per frame: a host frame that starts while the routine polls the pin is edges
// it reads itself; one that starts while it waits in GETBYTE is a byte on the line, as ever.
TEST(PinWire, AFrameIsOnThePinWhileTheRoutinePollsItAndABytelineFrameInGetbyte) {
    const int cell = cellCycles(9600);  // 256
    Code code;
    code.label("wait");
    code.branch({0x00, 0x01}, "wait");  // BRSET 0,PTB,wait
    code.delay(cell * 3 / 2 - 2 - 9);
    code.emit({0x6E, 0x08, 0xF3});  // MOV #8,$F3
    code.label("bit");
    code.branch({0x00, 0x01}, "sample");  // BRSET 0,PTB,+0
    code.label("sample");
    code.emit({0x46});  // RORA
    code.delay(cell - 11);
    code.branch({0x3B, 0xF3}, "bit");  // DBNZ $F3,bit
    code.emit({0xB7, 0xE0});           // STA $E0
    code.delay(cell);                  // past the stop bit
    code.emit({0xCD, sim::rom_entry::kGetByte >> 8, sim::rom_entry::kGetByte & 0xFF});  // JSR
    code.emit({0xB7, 0xE1});                                                            // STA $E1
    code.label("done");
    code.branch({0x20}, "done");
    tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
    Host host(target);
    ASSERT_TRUE(host.startRoutine(code.image()));
    EXPECT_EQ(hex(host.exchange(0xA7)), hex({0xA7}));
    EXPECT_EQ(hex(host.exchange(0x5E)), hex({0x5E}));
    EXPECT_EQ(target.chip().ram(0x00E0), 0xA7);
    EXPECT_EQ(target.chip().ram(0x00E1), 0x5E);
    const sim::TraceEntry& bitBanged =
        target.trace().entries()[target.trace().entries().size() - 2];
    const sim::TraceEntry& taken = target.trace().entries().back();
    EXPECT_TRUE(bitBanged.onPin);
    EXPECT_FALSE(bitBanged.chipReady.has_value());
    EXPECT_FALSE(taken.onPin);
    EXPECT_TRUE(taken.chipReady.has_value()) << "GETBYTE took it";
}

}  // namespace
