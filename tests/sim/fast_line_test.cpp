// The fast line (routines/fast_line.asm) on the CPU core: started by the resident routine at
// 9600 on the byte line, then speaking on the pin-level line at 57,600, 38,400 and 19,200 baud,
// heard by the host's 16x UART. Its cells measured on the chip's edges, its blocks in the
// flash and their answers (the sum of what the chip received), its handshake, the silence that
// hands the chip back to the monitor, the resident part written back through the monitor and
// serving again, and copies with a wrong delay or without the sum failing.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "routines/fast_line_19200_image.h"
#include "routines/fast_line_38400_image.h"
#include "routines/fast_line_57600_image.h"
#include "routines/fast_line_map.h"
#include "routines/fast_line_return_image.h"
#include "routines/fast_read_19200_image.h"
#include "routines/fast_read_38400_image.h"
#include "routines/fast_read_57600_image.h"
#include "routines/resident_blank_image.h"
#include "routines/resident_map.h"
#include "routines/resident_routine_image.h"
#include "sim/pin_line.h"
#include "sim/uart_receiver.h"
#include "tests/sim/chip_bench.h"

namespace simtest {
namespace {

namespace fast = tarvo::fast_line_map;
namespace resident = tarvo::resident_map;
using sim::PinLine;
using sim::Time;
using sim::UartFrame;
using sim::UartReceiver;
using Image = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = fast::kImageEnd - fast::kImageOrigin;
static_assert(tarvo::FastLine57600Image.size() == kImageSize &&
                  tarvo::FastLine38400Image.size() == kImageSize &&
                  tarvo::FastLine19200Image.size() == kImageSize &&
                  tarvo::FastRead57600Image.size() == kImageSize &&
                  tarvo::FastRead38400Image.size() == kImageSize &&
                  tarvo::FastRead19200Image.size() == kImageSize,
              "the fast line's images fill $008C..$00EF exactly");
constexpr std::size_t kLowerSize = fast::kUpperPart - fast::kImageOrigin;

struct Speed {
    unsigned baud;
    Image image;   // the program blocks' server
    Image reader;  // the page reader
};

const std::vector<Speed>& Speeds() {
    static const std::vector<Speed> speeds{
        {57'600, Image(tarvo::FastLine57600Image.begin(), tarvo::FastLine57600Image.end()),
         Image(tarvo::FastRead57600Image.begin(), tarvo::FastRead57600Image.end())},
        {38'400, Image(tarvo::FastLine38400Image.begin(), tarvo::FastLine38400Image.end()),
         Image(tarvo::FastRead38400Image.begin(), tarvo::FastRead38400Image.end())},
        {19'200, Image(tarvo::FastLine19200Image.begin(), tarvo::FastLine19200Image.end()),
         Image(tarvo::FastRead19200Image.begin(), tarvo::FastRead19200Image.end())},
    };
    return speeds;
}

std::string Describe(const std::vector<UartFrame>& frames) {
    std::string text;
    for (const UartFrame& frame : frames) {
        char item[16];
        std::snprintf(item, sizeof item, "%02X%s ", frame.value, frame.framingError ? "!" : "");
        text += item;
    }
    return text;
}

// A block as the host sends it: first, CPUSPD, last, 16 data bytes, the check byte that makes
// their sum zero modulo 255.
std::vector<std::uint8_t> Block(std::uint16_t first, const std::vector<std::uint8_t>& data,
                                std::uint8_t padding) {
    const auto last = static_cast<std::uint16_t>(first + data.size() - 1);
    std::vector<std::uint8_t> block(5 + 16 + 1, padding);
    block[0] = static_cast<std::uint8_t>(first >> 8);
    block[1] = static_cast<std::uint8_t>(first);
    block[2] = resident::kCpuspdMonitor;
    block[3] = static_cast<std::uint8_t>(last >> 8);
    block[4] = static_cast<std::uint8_t>(last);
    std::copy(data.begin(), data.end(), block.begin() + 5);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < block.size(); ++i) {
        sum += block[i];
    }
    block.back() = static_cast<std::uint8_t>(0xFF - sum % 0xFF);
    return block;
}

// The resident routine on the bench, then the fast line started through it; the host's UART
// on the pin-level line at the fast speed.
struct FastLineHost {
    ChipBench bench;
    PinLine pins{bench.scheduler};
    std::optional<UartReceiver> uart;
    std::size_t heard = 0;  // frames of the UART already looked at

    explicit FastLineHost(sim::DeviceKind kind = sim::DeviceKind::JK3) : bench(kind) {
        bench.chip.attachPinLine(&pins);
        started = bench.startRoutine(
            Image(tarvo::ResidentRoutineImage.begin(), tarvo::ResidentRoutineImage.end()),
            resident::kOverlay);
    }

    bool request(std::uint8_t command, std::uint16_t first, std::uint16_t last) {
        for (std::uint8_t value :
             {command, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
              static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)}) {
            if (!bench.sendToRoutine(value)) {
                return false;
            }
        }
        return true;
    }

    // The 9600 part of the conversation: the load, the run, the upper part, the $06.
    // The host's transmitter may run at another rate than its receiver (`hostBaud`, a host
    // whose clock is off).
    bool switchTo(unsigned baud, const Image& image, unsigned hostBaud = 0) {
        if (!request(static_cast<std::uint8_t>(resident::kLoadCommand + kLowerSize),
                     fast::kImageOrigin, 0)) {
            return false;
        }
        for (std::size_t i = 0; i < kLowerSize; ++i) {
            if (!bench.sendToRoutine(image[i])) {
                return false;
            }
        }
        if (bench.read() != resident::kAck ||
            !request(resident::kRunCommand, fast::kUpperPart, 0)) {
            return false;
        }
        for (std::size_t i = kLowerSize; i < image.size(); ++i) {
            if (!bench.sendToRoutine(image[i])) {
                return false;
            }
        }
        if (bench.read() != resident::kAck) {
            return false;
        }
        pins.setHostBaud(hostBaud != 0 ? hostBaud : baud);
        uart.emplace(bench.scheduler, pins, baud);
        bench.runFor(1ms);  // the host changes its port's speed
        return true;
    }

    // Sends `bytes` at the fast speed and returns what the UART heard after their echoes
    // within `wait`. The chip reads the byte at `misreadAt` with the bits of `misread` inverted.
    // `misreads`: the bits the chip reads inverted, by the byte's index in `bytes`.
    std::vector<UartFrame> exchange(const std::vector<std::uint8_t>& bytes, Time wait = Time{30ms},
                                    const std::map<std::size_t, std::uint8_t>& misreads = {}) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto misread = misreads.find(i);
            pins.hostWrite(bytes[i], misread == misreads.end() ? 0 : misread->second);
        }
        bench.runFor(pins.hostIdleFrom() - bench.scheduler.now() + wait);
        const std::vector<UartFrame>& frames = uart->frames();
        std::vector<UartFrame> answer(frames.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                           frames.size(), heard + bytes.size())),
                                      frames.end());
        heard = frames.size();
        return answer;
    }

    bool handshake() {
        return Describe(exchange({fast::kHandshakeFirst})) == "A5 " &&
               Describe(exchange({fast::kHandshakeSecond})) == "C3 ";
    }

    // A block of `data` (padded with `padding` to 16) and the server's answer.
    std::vector<UartFrame> program(std::uint16_t first, const std::vector<std::uint8_t>& data,
                                   std::uint8_t padding = 0xFF) {
        return exchange(Block(first, data, padding));
    }

    bool started = false;
};

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(seed * 37 + i * 91 + (i >> 2)));
    }
    return bytes;
}

// Every cell of the chip's frame, edge to edge on the pin, within 2 % of the speed's bit time:
// the ping $2A is answered $D5, whose frame changes level at every cell from the start bit to
// data bit 7 (which, 1, runs on into the stop bit).
TEST(FastLine, EveryCellTheChipSendsIsWithinTwoPercentOfItsBitTime) {
    for (const Speed& speed : Speeds()) {
        FastLineHost host;
        ASSERT_TRUE(host.started);
        ASSERT_TRUE(host.switchTo(speed.baud, speed.image)) << speed.baud;
        const std::size_t before = host.pins.chipEdges().size();
        EXPECT_EQ(Describe(host.exchange({0x2A})), "D5 ") << speed.baud;
        const std::vector<sim::PinEdge>& edges = host.pins.chipEdges();
        ASSERT_EQ(edges.size() - before, 8u) << speed.baud;
        const double bit = 1e9 / speed.baud;
        for (std::size_t i = before + 1; i < edges.size(); ++i) {
            const double cell = static_cast<double>((edges[i].at - edges[i - 1].at).count());
            EXPECT_NEAR(cell / bit, 1.0, 0.02) << speed.baud << " baud, cell " << i - before;
        }
    }
}

// Every ping of $10..$6F comes back as its complement at each speed: the answer's first pass
// delay, twice the complement's low seven bits, keeps its start bit clear of the host's stop
// bit even at 19,200, where the ping's own bit 7 is sampled 8 cycles early.
TEST(FastLine, AnswersEveryPingOfItsRangeByItsComplement) {
    for (const Speed& speed : Speeds()) {
        FastLineHost host;
        ASSERT_TRUE(host.started);
        ASSERT_TRUE(host.switchTo(speed.baud, speed.image));
        for (int ping = fast::kPingFirst; ping <= fast::kPingLast; ++ping) {
            char expected[8];
            std::snprintf(expected, sizeof expected, "%02X ", ~ping & 0xFF);
            EXPECT_EQ(Describe(host.exchange({static_cast<std::uint8_t>(ping)}, Time{5ms})),
                      expected)
                << speed.baud << " baud, ping " << ping;
        }
    }
}

// The conversation at each speed: the handshake, a whole block of 16 and a short one in the
// same row (its padding summed, not programmed), each answered $FF and found in the flash.
TEST(FastLine, ProgramsBlocksReceivedAtEachSpeed) {
    for (const Speed& speed : Speeds()) {
        FastLineHost host;
        ASSERT_TRUE(host.started);
        ASSERT_TRUE(host.switchTo(speed.baud, speed.image)) << speed.baud;
        ASSERT_TRUE(host.handshake()) << speed.baud;
        const std::uint16_t row = 0xEC40;
        const std::vector<std::uint8_t> first = Pattern(16, 1);
        const std::vector<std::uint8_t> second = Pattern(5, 2);
        EXPECT_EQ(Describe(host.program(row, first)), "FF ") << speed.baud;
        EXPECT_EQ(Describe(host.program(row + 16, second, 0x00)), "FF ") << speed.baud;
        for (std::size_t i = 0; i < 32; ++i) {
            const std::uint8_t expected = i < 16 ? first[i] : i < 21 ? second[i - 16] : 0xFF;
            EXPECT_EQ(host.bench.chip.flash(static_cast<std::uint16_t>(row + i)), expected)
                << speed.baud << " baud, byte " << i;
        }
    }
}

// A byte of a block the chip reads otherwise than the host sent it (a data byte's bit 0 or
// bit 7, an address's low bit, the check byte's top bit), or bit 7 of two or three bytes read
// as 1 (as a chip clock slow for the speed reads them: each adds $80, so two cancel modulo
// 256), makes its sum other than zero: the block is answered $B0 and nothing of it
// programmed, and the same block sent again is programmed and answered $FF. A copy that does
// not check (its BNE to the refusal made BRN: every block programmed as it came and answered
// $FF) answers a misread block as a good one.
TEST(FastLine, ABlockTheChipMisreadsIsRefusedUnprogrammed) {
    const auto withoutCheck = [](Image image) {
        // INCA, BNE refused after the block loop's CPX #$9C, BNE (A3 9C 26 xx 4C 26).
        for (std::size_t i = 0; i + 5 < image.size(); ++i) {
            if (image[i] == 0xA3 && image[i + 1] == 0x9C && image[i + 4] == 0x4C &&
                image[i + 5] == 0x26) {
                image[i + 5] = 0x21;
            }
        }
        return image;
    };
    struct Misread {
        const char* what;
        std::map<std::size_t, std::uint8_t> bits;  // by the byte's index in the block
    };
    // Bit 7 is clear in CPUSPD ($0A) and in the data's (Pattern(16, 7)) bytes 0, 1, 3, 4, 6, 9,
    // 12, 14 and 15.
    const Misread misreads[] = {
        {"a data byte's bit 0", {{5 + 3, 0x01}}},
        {"a data byte's bit 7", {{5 + 3, 0x80}}},
        {"the first address's bit 0", {{1, 0x01}}},
        {"the check byte's bit 7", {{21, 0x80}}},
        {"bit 7 of two data bytes", {{5 + 0, 0x80}, {5 + 3, 0x80}}},
        {"bit 7 of CPUSPD and a data byte", {{2, 0x80}, {5 + 4, 0x80}}},
        {"bit 7 of three data bytes", {{5 + 0, 0x80}, {5 + 1, 0x80}, {5 + 3, 0x80}}}};
    const std::uint16_t first = 0xEC80;
    const std::vector<std::uint8_t> data = Pattern(16, 7);
    const std::vector<std::uint8_t> sent = Block(first, data, 0xFF);
    // Empty when every misread is refused unprogrammed and the block then taken as sent; else
    // what went otherwise.
    const auto refusesMisreads = [&](const Image& image, unsigned baud) -> std::string {
        for (const Misread& m : misreads) {
            FastLineHost host;
            if (!host.switchTo(baud, image) || !host.handshake()) {
                return "no handshake";
            }
            const std::string answer = Describe(host.exchange(sent, Time{30ms}, m.bits));
            for (std::uint16_t a = first - 1; a <= first + 16; ++a) {
                if (host.bench.chip.flash(a) != 0xFF) {
                    return std::string(m.what) + ": programmed, answered " + answer;
                }
            }
            if (answer != "B0 ") {
                return std::string(m.what) + ": answered " + answer;
            }
            if (Describe(host.exchange(sent)) != "FF ") {
                return std::string(m.what) + ": the block sent again not answered $FF";
            }
            for (std::size_t i = 0; i < data.size(); ++i) {
                if (host.bench.chip.flash(static_cast<std::uint16_t>(first + i)) != data[i]) {
                    return std::string(m.what) + ": the block sent again not programmed";
                }
            }
        }
        return {};
    };
    for (const Speed& speed : Speeds()) {
        EXPECT_EQ(refusesMisreads(speed.image, speed.baud), "") << speed.baud;
        EXPECT_NE(refusesMisreads(withoutCheck(speed.image), speed.baud), "") << speed.baud;
    }
}

// The page reader at each speed: ~P, the 256 bytes of the page, their sum; the chip's cells
// within 2 % across the whole page (a page of $55 changes level at every cell of a frame).
TEST(FastLine, ReadsAPageAtEachSpeed) {
    for (const Speed& speed : Speeds()) {
        for (const bool alternating : {false, true}) {
            FastLineHost host;
            ASSERT_TRUE(host.started);
            const std::uint16_t page = 0xF700;
            std::vector<std::uint8_t> content = Pattern(256, 4);
            if (alternating) {
                content.assign(256, 0x55);
            }
            for (std::size_t i = 0; i < content.size(); ++i) {
                host.bench.chip.setFlash(static_cast<std::uint16_t>(page + i), content[i]);
            }
            ASSERT_TRUE(host.switchTo(speed.baud, speed.reader)) << speed.baud;
            const std::size_t before = host.pins.chipEdges().size();
            const std::vector<UartFrame> answer = host.exchange({page >> 8}, Time{200ms});
            std::string expected;
            std::uint8_t sum = 0;
            std::vector<UartFrame> frames{{0x08, false, Time{}, Time{}}};  // ~$F7
            for (std::uint8_t value : content) {
                frames.push_back({value, false, Time{}, Time{}});
                sum = static_cast<std::uint8_t>(sum + value);
            }
            frames.push_back({sum, false, Time{}, Time{}});
            EXPECT_EQ(Describe(answer), Describe(frames)) << speed.baud;
            if (alternating) {
                const std::vector<sim::PinEdge>& edges = host.pins.chipEdges();
                const double bit = 1e9 / speed.baud;
                std::size_t cells = 0;
                for (std::size_t i = before + 1; i < edges.size(); ++i) {
                    const double cell =
                        static_cast<double>((edges[i].at - edges[i - 1].at).count());
                    if (cell < 1.5 * bit) {  // inside a frame; a gap follows each stop bit
                        ++cells;
                        EXPECT_NEAR(cell / bit, 1.0, 0.02) << speed.baud << " baud, edge " << i;
                    }
                }
                EXPECT_GE(cells, 256u * 9) << speed.baud;
            }
        }
    }
}

// The server samples near the middle of the host's cells: it still takes a block from a host
// whose bit rate is 3 % off either way (the drift over a frame moves the last samples by a
// quarter of a cell), at each speed.
TEST(FastLine, TakesBlocksFromAHostThreePercentOff) {
    for (const Speed& speed : Speeds()) {
        for (const double scale : {0.97, 1.03}) {
            FastLineHost host;
            ASSERT_TRUE(host.started);
            const auto hostBaud = static_cast<unsigned>(speed.baud * scale + 0.5);
            ASSERT_TRUE(host.switchTo(speed.baud, speed.image, hostBaud));
            const std::string label =
                std::to_string(speed.baud) + " baud, the host at " + std::to_string(hostBaud);
            const std::vector<std::uint8_t> data = Pattern(16, 3);
            EXPECT_EQ(Describe(host.program(0xF600, data)), "FF ") << label;
            for (std::size_t i = 0; i < data.size(); ++i) {
                EXPECT_EQ(host.bench.chip.flash(static_cast<std::uint16_t>(0xF600 + i)), data[i])
                    << label << ", byte " << i;
            }
        }
    }
}

// Silence while the server waits gives the chip back to the monitor, which sends its break at
// 9600: after the documented 213 ms, with nothing of an unfinished block programmed.
TEST(FastLine, FallsBackToTheMonitorAfterTheDocumentedSilence) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> sent;  // after the handshake, then silence
    };
    const Case cases[] = {
        {"silent after the handshake", {}},
        {"a block cut off in its data", {0xEC, 0x00, 0x0A, 0xEC, 0x03, 0x12, 0x34}},
    };
    for (const Case& c : cases) {
        FastLineHost host;
        ASSERT_TRUE(host.started);
        ASSERT_TRUE(host.switchTo(57'600, Speeds()[0].image));
        ASSERT_TRUE(host.handshake());
        const std::size_t arrived = host.bench.arrivals.size();
        const Time quietFrom = host.pins.hostIdleFrom() + Time{1ms};
        host.exchange(c.sent, Time{1ms});
        const Time silenceFrom = std::max(quietFrom, host.pins.hostIdleFrom());
        host.bench.runFor(silenceFrom - host.bench.scheduler.now() + Time{212ms});
        EXPECT_EQ(host.bench.arrivals.size(), arrived) << c.what << ": too soon";
        host.bench.runFor(10ms);
        ASSERT_EQ(host.bench.arrivals.size(), arrived + 1) << c.what;
        EXPECT_EQ(host.bench.arrivals.back().byte, 0x00) << c.what << ": the break";
        const Time fellBack = host.bench.arrivals.back().time - silenceFrom;
        EXPECT_GT(fellBack, Time{213ms}) << c.what;
        EXPECT_LT(fellBack, Time{216ms}) << c.what;
        EXPECT_EQ(host.bench.chip.mode(), sim::ChipMode::Monitor) << c.what;
        for (std::uint16_t a = 0xEC00; a < 0xEC04; ++a) {
            EXPECT_EQ(host.bench.chip.flash(a), 0xFF) << c.what;
        }
    }
}

// After the fallback the host writes the way back (fast_line_return.asm) through the monitor
// and RUNs it; it takes the resident part at 9600 and answers $06, and the resident routine
// serves a 9600 request again (a blank check, its overlay loaded anew).
TEST(FastLine, TheResidentPartTakenBackAfterTheFallbackServesAgain) {
    FastLineHost host;
    ASSERT_TRUE(host.started);
    ASSERT_TRUE(host.switchTo(38'400, Speeds()[1].image));
    ASSERT_TRUE(host.handshake());
    ASSERT_EQ(Describe(host.program(0xEC20, {0x00, 0x11})), "FF ");
    host.bench.runFor(250ms);
    ASSERT_EQ(host.bench.read(), 0x00);  // the monitor's break
    ChipBench& bench = host.bench;
    const Time back = bench.scheduler.now();
    ASSERT_TRUE(bench.monitorWrite(fast::kImageOrigin, tarvo::FastLineReturnImage[0]));
    for (std::size_t i = 1; i < tarvo::FastLineReturnImage.size(); ++i) {
        ASSERT_TRUE(bench.monitorIndexedWrite(tarvo::FastLineReturnImage[i]));
    }
    const auto frame = bench.monitorReadSp();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(bench.monitorWrite(static_cast<std::uint16_t>(*frame), 0x00));  // H
    for (const std::uint8_t value :
         std::array<std::uint8_t, 5>{0x00, 0x00, 0x00, 0x00, fast::kImageOrigin}) {  // CCR A X PC
        ASSERT_TRUE(bench.monitorIndexedWrite(value));
    }
    ASSERT_TRUE(bench.sendEchoed(0x28));  // RUN
    bench.commandEnded();
    bench.runFor(2ms);
    const std::size_t residentAt = resident::kResident - 0x81;
    for (std::size_t i = residentAt; i < tarvo::ResidentRoutineImage.size(); ++i) {
        ASSERT_TRUE(bench.sendToRoutine(tarvo::ResidentRoutineImage[i]));
    }
    ASSERT_EQ(bench.read(), resident::kAck);
    // The figure the way back is documented with: some 0.2 s from the break.
    EXPECT_LT(bench.scheduler.now() - back, Time{250ms});
    ASSERT_TRUE(host.request(
        static_cast<std::uint8_t>(resident::kLoadCommand + tarvo::ResidentBlankOverlay.size()),
        resident::kOverlay, 0));
    for (std::uint8_t value : tarvo::ResidentBlankOverlay) {
        ASSERT_TRUE(bench.sendToRoutine(value));
    }
    ASSERT_EQ(bench.read(), resident::kAck);
    ASSERT_TRUE(host.request(resident::kRunCommand, 0xEC00, 0xEC3F));
    // The first byte that is not $FF: the block programmed at 38,400, $EC20.
    EXPECT_EQ(bench.read(), 0xEC);
    EXPECT_EQ(bench.read(), 0x20);
    EXPECT_EQ(bench.read(), static_cast<std::uint8_t>(0xEC + 0x20));
}

// Copies whose delays are wrong fail on the wire as they would on a chip: the handshake's
// answers come back changed, with framing errors, or not at all, and the silence that follows
// hands the chip back to the monitor.
TEST(FastLine, ACopyWithAWrongDelayFailsTheHandshake) {
    // The shift loop's LDA #CELL: its operand follows the two RORs (36 80 36 81 A6).
    const auto withCell = [](Image image, int change) {
        for (std::size_t i = 0; i + 5 < image.size(); ++i) {
            if (image[i] == 0x36 && image[i + 1] == 0x80 && image[i + 2] == 0x36 &&
                image[i + 3] == 0x81 && image[i + 4] == 0xA6) {
                image[i + 5] = static_cast<std::uint8_t>(image[i + 5] + change);
            }
        }
        return image;
    };
    struct Case {
        const char* what;
        unsigned baud;
        Image image;
    };
    const Case cases[] = {
        {"the 38,400 copy at 57,600", 57'600, Speeds()[1].image},
        {"the 57,600 copy at 38,400", 38'400, Speeds()[0].image},
        {"57,600 with one round more a cell (46 cycles, +7.8 %)", 57'600,
         withCell(Speeds()[0].image, +1)},
        {"57,600 with one round less a cell (40 cycles, -6.3 %)", 57'600,
         withCell(Speeds()[0].image, -1)},
    };
    for (const Case& c : cases) {
        FastLineHost host;
        ASSERT_TRUE(host.started);
        ASSERT_TRUE(host.switchTo(c.baud, c.image)) << c.what;
        const std::size_t arrived = host.bench.arrivals.size();
        EXPECT_FALSE(host.handshake()) << c.what;
        // The host falls silent; the chip falls back to the monitor by itself.
        host.bench.runFor(250ms);
        ASSERT_EQ(host.bench.arrivals.size(), arrived + 1) << c.what;
        EXPECT_EQ(host.bench.arrivals.back().byte, 0x00) << c.what << ": the monitor's break";
        EXPECT_EQ(host.bench.chip.mode(), sim::ChipMode::Monitor) << c.what;
    }
    // The right copies pass on the same bench: the fault is the delay alone.
    for (const Speed& speed : Speeds()) {
        FastLineHost host;
        ASSERT_TRUE(host.switchTo(speed.baud, speed.image));
        EXPECT_TRUE(host.handshake()) << speed.baud;
    }
}

}  // namespace
}  // namespace simtest
