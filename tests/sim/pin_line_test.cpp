// The pin-level line: the host's frames and the chip's pin as edges, wired-OR, the host's
// 16x UART receiver, and the CPU core reading and driving PTB0 at the bus cycle of each access.
// The chip's side is 68HC08 code run on the core: bit-banged loops written out below, every
// cell's cycle budget in the comments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim/memory_map.h"
#include "sim/pin_line.h"
#include "sim/uart_receiver.h"
#include "tests/sim/chip_bench.h"
#include "tests/sim/hc08_code.h"

namespace simtest {
namespace {

using sim::PinLine;
using sim::Time;
using sim::UartFrame;
using sim::UartReceiver;

// Sends `data` on PTB0, 8N1, every cell of the frame `cellCycles` long (at least 32) but the
// stop bit, which the next byte's setup lengthens by 22 cycles. PTB0's latch stays 0 and the
// pin is driven low by setting DDRB0, released to the pull-up by clearing it.
std::vector<std::uint8_t> transmitLoop(int cellCycles, const std::vector<std::uint8_t>& data) {
    Code code;
    code.emit({0x11, 0x01});                                          // BCLR 0,PTB     latch low
    code.emit({0x45, 0x00, 0x00});                                    // LDHX #data (set below)
    code.emit({0x6E, static_cast<std::uint8_t>(data.size()), 0xF4});  // MOV #N,$F4
    code.label("byte");
    code.emit({0xF6});  // LDA ,X
    code.sendFrame(cellCycles, "bit");
    code.emit({0x5C});                  // INCX           (1)
    code.branch({0x3B, 0xF4}, "byte");  // DBNZ $F4,byte  (5)
    code.label("done");
    code.branch({0x20}, "done");  // BRA done
    std::vector<std::uint8_t> image = code.image();
    image[4] = static_cast<std::uint8_t>(Code::kOrigin + image.size());
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

// Receives bytes from PTB0 into RAM from $00E0 on. It polls for the start bit with BRSET
// (5 cycles, the pin read in its third cycle, so the edge is seen 0 to 4 cycles late), waits
// `firstSampleCycles` from that read to the first data bit's sample, then samples every
// `cellCycles` with BRSET into C and RORA.
std::vector<std::uint8_t> receiveLoop(int firstSampleCycles, int cellCycles) {
    Code code;
    code.emit({0x45, 0x00, 0xE0});  // LDHX #$00E0
    code.label("byte");
    code.branch({0x00, 0x01}, "byte");  // BRSET 0,PTB,byte  (5)
    // From that read: 3 to the BRSET's end, the delay, MOV 4, then 2 into the next BRSET.
    code.delay(firstSampleCycles - 9);
    code.emit({0x6E, 0x08, 0xF3});  // MOV #8,$F3        (4)
    code.label("bit");
    code.branch({0x00, 0x01}, "sample");  // BRSET 0,PTB,+0    (5) C = pin
    code.label("sample");
    code.emit({0x46});  // RORA              (1)
    code.delay(cellCycles - 11);
    code.branch({0x3B, 0xF3}, "bit");  // DBNZ $F3,bit      (5)
    code.emit({0xF7, 0x5C});           // STA ,X; INCX
    code.branch({0x20}, "byte");       // BRA byte
    return code.image();
}

// The bench with a pin-level line joined to the chip's monitor pin.
struct PinBench {
    ChipBench bench;
    PinLine pins{bench.scheduler};

    PinBench() { bench.chip.attachPinLine(&pins); }
    // Through the monitor (on its byte line); the routine runs once RUN's cancel window ends.
    void start(const std::vector<std::uint8_t>& image) {
        ASSERT_TRUE(bench.startRoutine(image, Code::kOrigin));
        bench.runFor(2ms);  // the RUN's cancel window
    }
};

std::string describe(const std::vector<UartFrame>& frames) {
    std::string text;
    for (const UartFrame& frame : frames) {
        char item[16];
        std::snprintf(item, sizeof item, "%02X%s ", frame.value, frame.framingError ? "!" : "");
        text += item;
    }
    return text;
}

std::string describe(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t value : bytes) {
        char item[8];
        std::snprintf(item, sizeof item, "%02X ", value);
        text += item;
    }
    return text;
}

const std::vector<std::uint8_t> kPattern{0x55, 0xAA, 0x00, 0xFF, 0x0F, 0x81};

// ----- the line and the receiver, without the chip ------------------------------------------

TEST(PinLine, IsLowWhileEitherSideDrivesItLow) {
    sim::Scheduler scheduler;
    PinLine pins(scheduler);
    pins.setHostBaud(10'000);  // 100 us a bit
    pins.setChipDrivesLow(Time{50'000}, true);
    pins.setChipDrivesLow(Time{150'000}, false);
    pins.hostWrite(0xFF);  // only its start bit, 0..100 us, is low
    struct Case {
        Time at;
        bool high;
    };
    for (const Case& c :
         {Case{Time{0}, false}, Case{Time{99'999}, false}, Case{Time{120'000}, false},
          Case{Time{150'000}, true}, Case{Time{2'000'000}, true}}) {
        EXPECT_EQ(pins.levelAt(c.at), c.high) << c.at.count() << " ns";
    }
    const std::vector<sim::PinEdge> edges = pins.edges(Time{0}, Time::max());
    ASSERT_EQ(edges.size(), 2u);  // one fall at 0, one rise when the chip lets go
    EXPECT_EQ(edges[1].at, Time{150'000});
}

// What the host's receiver makes of its own frame while the chip pulls the line low too.
TEST(PinLine, TheHostHearsTheAndOfItsFrameAndTheChipsDrive) {
    struct Case {
        const char* what;
        int lowFromCell;  // the chip's low, in host bit cells from the frame's start
        int lowToCell;
        std::uint8_t value;
        bool framingError;
    };
    const Case cases[] = {
        {"the chip quiet", 0, 0, 0xFF, false},
        {"the chip low over data bit 3", 4, 5, 0xF7, false},
        {"the chip low over the stop bit", 9, 10, 0xFF, true},
        {"the chip low over the whole frame", 0, 12, 0x00, true},
    };
    for (const Case& c : cases) {
        sim::Scheduler scheduler;
        PinLine pins(scheduler);
        pins.setHostBaud(57'600);
        UartReceiver receiver(scheduler, pins, 57'600);
        const Time start{1'000'000};
        scheduler.advanceTo(start);
        pins.hostWrite(0xFF);
        if (c.lowToCell > c.lowFromCell) {
            pins.setChipDrivesLow(sim::bitsAfter(start, c.lowFromCell, 57'600), true);
            pins.setChipDrivesLow(sim::bitsAfter(start, c.lowToCell, 57'600), false);
        }
        while (scheduler.runNext()) {
        }
        ASSERT_EQ(receiver.frames().size(), 1u) << c.what << ": " << describe(receiver.frames());
        EXPECT_EQ(receiver.frames()[0].value, c.value) << c.what;
        EXPECT_EQ(receiver.frames()[0].framingError, c.framingError) << c.what;
    }
}

TEST(UartReceiver, TakesNoFrameFromAGlitchOrFromALineHeldLow) {
    sim::Scheduler scheduler;
    PinLine pins(scheduler);
    pins.setHostBaud(19'200);
    UartReceiver receiver(scheduler, pins, 19'200);
    const auto bit = [](double bits) { return Time{static_cast<std::int64_t>(bits * 52'083)}; };
    // A low of 3/16 bit: found by a tick, and high again at the start bit's middle.
    pins.setChipDrivesLow(bit(1), true);
    pins.setChipDrivesLow(bit(1 + 3.0 / 16), false);
    // A break of 25 bits: one frame, $00 with a framing error, and nothing more until it ends.
    pins.setChipDrivesLow(bit(5), true);
    pins.setChipDrivesLow(bit(30), false);
    while (scheduler.runNext()) {
    }
    scheduler.advanceTo(bit(40));
    pins.hostWrite(0x3C);
    while (scheduler.runNext()) {
    }
    EXPECT_EQ(describe(receiver.frames()), "00! 3C ");
}

// The receiver's tolerance at 57,600 baud: a single $55 frame from a sender whose cells are
// uniformly too long or too short, with the receiver's 16x clock ticking on the start edge
// (found at once) or just before it (found almost 1/16 bit late). Cells 5.56 % long put the
// stop bit's middle sample (tick 8) on the end of data bit 7 when the edge is found at once;
// cells 4.86 % short put data bit 7's on its end when it is found 1/16 bit late.
TEST(UartReceiver, AcceptsCellsFromAboutFivePercentShortToFivePercentLong) {
    struct Case {
        double cellScale;
        bool foundLate;
        bool accepted;
    };
    const Case cases[] = {
        {1.055, false, true}, {1.055, true, true},   {1.058, true, true},  {1.058, false, false},
        {1.065, true, false}, {0.952, true, true},   {0.952, false, true}, {0.948, false, true},
        {0.948, true, false}, {0.940, false, false},
    };
    for (const Case& c : cases) {
        sim::Scheduler scheduler;
        PinLine pins(scheduler);
        const Time start{1'000'000};
        const Time tick = sim::bitsAfter(Time{0}, 1, 57'600 * UartReceiver::kTicksPerBit);
        pins.setHostBaud(static_cast<unsigned>(57'600 / c.cellScale + 0.5));
        UartReceiver receiver(scheduler, pins, 57'600, c.foundLate ? start - Time{1} : start);
        scheduler.advanceTo(start);
        pins.hostWrite(0x55);
        while (scheduler.runNext()) {
        }
        const std::string label = "cells x" + std::to_string(c.cellScale) +
                                  (c.foundLate ? ", found late" : ", found at once");
        ASSERT_EQ(receiver.frames().size(), 1u) << label;
        const UartFrame& frame = receiver.frames()[0];
        EXPECT_EQ(frame.value == 0x55 && !frame.framingError, c.accepted)
            << label << ": " << describe(receiver.frames());
        EXPECT_EQ(frame.start - start, c.foundLate ? tick - Time{1} : Time{0}) << label;
    }
}

// ----- the chip's core on the pin ------------------------------------------------------------

// A bit-banged transmitter on the core, decoded by the host's UART: right when its cells are
// within what a UART tolerates, wrong (as a chip's would be) when its delay is off.
TEST(PinLineChip, ABitBangedTransmitterIsDecodedOnlyWithinTheUartsTolerance) {
    struct Case {
        unsigned baud;
        int cellCycles;  // 2.4576 MHz / baud: 42.67 at 57,600, 128 at 19,200
        bool decoded;
    };
    const Case cases[] = {
        {57'600, 43, true},    // +0.8 %
        {57'600, 45, true},    // +5.5 %, inside the 5.56 %
        {57'600, 41, true},    // -3.9 %
        {57'600, 46, false},   // +7.8 %, the nearest whole cycles beyond 6 %
        {57'600, 40, false},   // -6.25 %
        {19'200, 128, true},   // exact
        {19'200, 136, false},  // +6.25 %
        {19'200, 120, false},  // -6.25 %
    };
    for (const Case& c : cases) {
        for (const int phase : {0, 7, 15}) {  // of the receiver's clock, in 1/16 of its tick
            PinBench rig;
            const Time tick = sim::bitsAfter(Time{0}, 1, c.baud * UartReceiver::kTicksPerBit);
            UartReceiver receiver(rig.bench.scheduler, rig.pins, c.baud, phase * tick / 16);
            rig.start(transmitLoop(c.cellCycles, kPattern));
            rig.bench.runFor(10ms);
            const std::string label = std::to_string(c.baud) + " baud, cells of " +
                                      std::to_string(c.cellCycles) + " cycles, phase " +
                                      std::to_string(phase);
            std::string expected;
            for (std::uint8_t value : kPattern) {
                char item[8];
                std::snprintf(item, sizeof item, "%02X ", value);
                expected += item;
            }
            if (c.decoded) {
                EXPECT_EQ(describe(receiver.frames()), expected) << label;
            } else {
                EXPECT_NE(describe(receiver.frames()), expected) << label;
            }
        }
    }
}

// The cells on the wire are the loop's cycle budget exactly: the core's writes land at the
// bus cycle of the write, however far ahead of the clock the core ran.
TEST(PinLineChip, TheChipsEdgesLieAtTheCyclesOfItsWrites) {
    for (const int cellCycles : {43, 128}) {
        PinBench rig;
        rig.start(transmitLoop(cellCycles, {0x55}));
        rig.bench.runFor(5ms);
        const std::vector<sim::PinEdge>& edges = rig.pins.chipEdges();
        // $55 alternates: start low, then each cell the other level, the stop bit high.
        ASSERT_EQ(edges.size(), 10u) << cellCycles;
        for (std::size_t i = 1; i < edges.size(); ++i) {
            EXPECT_EQ(sim::TimeToCycles(edges[i].at - edges[0].at + Time{1}),
                      i * static_cast<std::uint64_t>(cellCycles))
                << "edge " << i << " of cells of " << cellCycles;
        }
    }
}

// A bit-banged receiver on the core reads the host's frames when it samples in the middle of
// the cells, and reads them wrong when its samples fall on the cell edges. The host hears its
// own frames on the wire too.
TEST(PinLineChip, ABitBangedReceiverReadsTheHostOnlyWhenItSamplesMidCell) {
    struct Case {
        const char* what;
        unsigned baud;
        int firstSampleCycles;  // from the read that saw the start bit low
        int cellCycles;
        std::vector<std::uint8_t> stored;
    };
    const std::vector<std::uint8_t> sent{0x55, 0xC3, 0x00, 0xFF, 0x81};
    const Case cases[] = {
        // The edge is seen 0..4 cycles late: 1.5 cells after it, less 2, is mid-cell.
        {"mid-cell at 19,200", 19'200, 190, 128, sent},
        {"mid-cell at 57,600", 57'600, 62, 43, sent},
        // 1 cell after the seen edge, less 5: the last cycles of each cell, every bit one early.
        {"at the cell edge at 19,200", 19'200, 123, 128, {0xAA, 0x86, 0x00, 0xFE, 0x02}},
    };
    for (const Case& c : cases) {
        PinBench rig;
        rig.pins.setHostBaud(c.baud);
        UartReceiver receiver(rig.bench.scheduler, rig.pins, c.baud);
        rig.start(receiveLoop(c.firstSampleCycles, c.cellCycles));
        for (std::uint8_t value : sent) {
            rig.pins.hostWrite(value);
        }
        rig.bench.runFor(5ms);
        std::vector<std::uint8_t> stored;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            stored.push_back(rig.bench.chip.ram(static_cast<std::uint16_t>(0xE0 + i)));
        }
        EXPECT_EQ(describe(stored), describe(c.stored)) << c.what;
        EXPECT_EQ(describe(receiver.frames()), describe(sent)) << c.what << ": the line's echo";
    }
}

// The chip holds the line low while the host sends: the host's receiver takes the low as a
// break and never sees its own frame under it.
TEST(PinLineChip, AChipHoldingTheLineLowHidesTheHostsFrame) {
    PinBench rig;
    rig.pins.setHostBaud(19'200);
    UartReceiver receiver(rig.bench.scheduler, rig.pins, 19'200);
    Code code;
    code.emit({0x11, 0x01, 0x10, 0x05});  // BCLR 0,PTB; BSET 0,DDRB: low from here
    for (int i = 0; i < 8; ++i) {
        code.delay(1250);  // 8 x 1250 cycles: 4.07 ms
    }
    code.emit({0x11, 0x05});  // BCLR 0,DDRB: released
    code.label("idle");
    code.branch({0x20}, "idle");
    rig.start(code.image());
    // The routine pulled the line low at once; the host's $FF starts while it is still low.
    EXPECT_FALSE(rig.pins.levelAt(rig.bench.scheduler.now()));
    rig.pins.hostWrite(0xFF);
    rig.bench.runFor(5ms);
    EXPECT_EQ(describe(receiver.frames()), "00! ");
    EXPECT_TRUE(rig.pins.levelAt(rig.bench.scheduler.now()));
}

// PTB reads the pin only while DDRB0 is clear; set, it reads back the latch, so a routine that
// forgets to release the pin never hears the host.
TEST(PinLineChip, APinSetAsOutputReadsItsLatchNotTheLine) {
    for (const bool output : {false, true}) {
        PinBench rig;
        rig.pins.setHostBaud(19'200);
        Code code;
        code.emit({0x3F, 0xE0, 0x10, 0x01});  // CLR $E0; BSET 0,PTB: latch high
        if (output) {
            code.emit({0x10, 0x05});  // BSET 0,DDRB: an output, driven high (released)
        }
        code.label("wait");
        code.branch({0x01, 0x01}, "seen");  // BRCLR 0,PTB,seen
        code.branch({0x20}, "wait");        // BRA wait
        code.label("seen");
        code.emit({0x6E, 0x5A, 0xE0});  // MOV #$5A,$E0
        code.label("done");
        code.branch({0x20}, "done");
        rig.start(code.image());
        rig.pins.hostWrite(0x00);
        rig.bench.runFor(2ms);
        EXPECT_EQ(rig.bench.chip.ram(0x00E0), output ? 0x00 : 0x5A)
            << (output ? "DDRB0 set" : "DDRB0 clear");
    }
}

}  // namespace
}  // namespace simtest
