// What the chip does when the code the host started leaves ordinary execution: an illegal opcode
// or an opcode fetch from where no code can be resets the chip back into the monitor, and SWI
// hands the line back to the monitor with the code's registers stacked. All of it seen the way
// a host sees it: through the monitor's commands on the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/monitor.h"
#include "tests/sim/chip_bench.h"

namespace simtest {
namespace {

using sim::kBitTime;
using sim::kByteTime;

constexpr std::uint16_t kLoadFirst = 0x0081;  // where startRoutine's image begins
constexpr std::uint16_t kLoadLast = 0x00F9;   // the last byte below the stacked frame
constexpr std::uint16_t kEntry = 0x00AC;      // where startRoutine's frame starts the code
// A second routine in every image: LDA $90; JSR PUTBYTE; BRA *.
constexpr std::uint16_t kSendMarkAt = 0x00E0;
constexpr std::uint8_t kSendMark[] = {0xB6, 0x90, 0xCD, 0xFE, 0xD0, 0x20, 0xFE};

std::uint8_t pattern(unsigned address) {
    return static_cast<std::uint8_t>(address * 0x1D + 0x5B);
}

// RAM from $0081 to $00F9 as the host loads it: a pattern nothing else would leave there,
// `code` from $00AC, and the routine that sends RAM $0090 at $00E0.
std::vector<std::uint8_t> imageWith(const std::vector<std::uint8_t>& code) {
    std::vector<std::uint8_t> image;
    for (unsigned a = kLoadFirst; a <= kLoadLast; ++a) {
        image.push_back(pattern(a));
    }
    std::size_t at = kEntry - kLoadFirst;
    for (std::uint8_t value : code) {
        image[at++] = value;
    }
    at = kSendMarkAt - kLoadFirst;
    for (std::uint8_t value : kSendMark) {
        image[at++] = value;
    }
    return image;
}

// `count` bytes from `first` as the host reads them: READ, then IREADs for the rest.
std::optional<std::vector<std::uint8_t>> monitorDump(ChipBench& bench, std::uint16_t first,
                                                     std::size_t count) {
    std::vector<std::uint8_t> bytes;
    const auto head = bench.monitorRead(first);
    if (!head) {
        return std::nullopt;
    }
    bytes.push_back(*head);
    while (bytes.size() < count) {
        if (!bench.sendEchoed(sim::monitor_command::kIndexedRead)) {
            return std::nullopt;
        }
        for (int i = 0; i < 2; ++i) {
            const auto value = bench.read();
            if (!value) {
                return std::nullopt;
            }
            bytes.push_back(*value);
        }
    }
    bytes.resize(count);
    return bytes;
}

// The addresses where `actual` (read from `first` on) differs from `expected`, with both values;
// empty when they match.
std::string differences(const std::optional<std::vector<std::uint8_t>>& actual,
                        const std::vector<std::uint8_t>& expected, std::uint16_t first) {
    if (!actual) {
        return "the monitor did not answer";
    }
    std::string text;
    char line[40];
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i >= actual->size() || (*actual)[i] != expected[i]) {
            std::snprintf(line, sizeof line, "$%04zX: $%02X, not $%02X; ", first + i,
                          i < actual->size() ? (*actual)[i] : 0u, expected[i]);
            text += line;
        }
    }
    return text;
}

TEST(CoreReset, BringsTheMonitorBackWithRamAndTheSecurityResultKept) {
    // Every case's code first unprotects the flash (FLBPR = $FF), writes $5A to the I/O
    // register at $000C and $C3 to RAM $0090, then at $00B7 does what resets the chip.
    struct Case {
        const char* name;
        sim::DeviceKind kind;
        bool secured;  // the chip holds a security code the host does not send
        std::vector<std::uint8_t> fault;
        std::string reason;
    };
    const Case cases[] = {
        {"illegal opcode $32", sim::DeviceKind::JK3, false, {0x32}, "illegal opcode at $00B7"},
        {"illegal opcode $8D", sim::DeviceKind::JL3, false, {0x8D}, "illegal opcode at $00B7"},
        {"no such opcode behind the $9E prefix",
         sim::DeviceKind::JK3,
         false,
         {0x9E, 0x00},
         "illegal opcode at $00B7"},
        {"JMP into the reserved $0040-$007F",
         sim::DeviceKind::JK3,
         false,
         {0xCC, 0x00, 0x50},
         "opcode fetch from $0050"},
        {"JMP below the flash",
         sim::DeviceKind::JK3,
         false,
         {0xCC, 0xE0, 0x00},
         "opcode fetch from $E000"},
        {"JMP to $EC00, flash only on the larger chips",
         sim::DeviceKind::JK1,
         false,
         {0xCC, 0xEC, 0x00},
         "opcode fetch from $EC00"},
        {"JMP into flash after a failed check",
         sim::DeviceKind::JK3,
         true,
         {0xCC, 0xF6, 0x00},
         "opcode fetch from $F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChipBench bench(c.kind);
        bench.chip.setFlash(0xF600, 0x42);
        bench.chip.setFlash(0xFFFE, 0xF6);  // the reset vector: $F621
        bench.chip.setFlash(0xFFFF, 0x21);
        if (c.secured) {
            bench.chip.setSecurityBytes({1, 2, 3, 4, 5, 6, 7, 8});
        }
        // $00AC: LDA #$FF; STA $FE09; MOV #$5A,$0C; MOV #$C3,$90; then the fault.
        std::vector<std::uint8_t> code{0xA6, 0xFF, 0xC7, 0xFE, 0x09, 0x6E,
                                       0x5A, 0x0C, 0x6E, 0xC3, 0x90};
        code.insert(code.end(), c.fault.begin(), c.fault.end());
        const std::vector<std::uint8_t> image = imageWith(code);
        ASSERT_TRUE(bench.startRoutine(image));
        const sim::Time runEchoed = bench.scheduler.now();

        // On the line: the break, after RUN's cancel window, a few instruction times and the
        // monitor's turnaround, and nothing else.
        ASSERT_EQ(bench.read(), 0x00);
        const sim::Time breakIn = bench.arrivals.back().time - runEchoed;
        const sim::Time cancelWindow = sim::kMonitorCancelWindowBits * kBitTime;
        EXPECT_GE(breakIn, cancelWindow + 2 * kBitTime + kByteTime);
        EXPECT_LT(breakIn, cancelWindow + 2 * kBitTime + kByteTime + 100us);
        EXPECT_FALSE(bench.read(50ms).has_value());
        EXPECT_EQ(bench.chip.coreResets(), 1u);
        EXPECT_EQ(bench.chip.lastResetReason(), c.reason);

        // Commands straight away, no security code: a new frame as after power-on, and RAM
        // below it as the host and the code left it ($0080 keeps the host's $00, not a status).
        ASSERT_EQ(bench.monitorReadSp(), 0x00FA);
        std::vector<std::uint8_t> expected{0x00};
        expected.insert(expected.end(), image.begin(), image.end());
        expected.at(0x0090 - 0x0080) = 0xC3;
        for (std::uint8_t value : {0x00, 0x68, 0x00, 0x00, 0xF6, 0x21}) {
            expected.push_back(value);  // H, CCR, A, X, PC
        }
        EXPECT_EQ(differences(monitorDump(bench, 0x0080, 128), expected, 0x0080), "");

        // FLBPR and the I/O registers are back at their reset value; the security result of
        // the power-on still decides what flash reads give.
        EXPECT_EQ(bench.monitorRead(sim::kFlbpr), 0x00);
        EXPECT_EQ(bench.monitorRead(0x000C), 0x00);
        EXPECT_EQ(bench.monitorRead(0xF600), c.secured ? sim::kSecuredFlashRead : 0x42);

        // RUN through the new frame starts code again: the routine at $00E0 sends RAM $0090.
        ASSERT_TRUE(bench.monitorWrite(0x00FE, 0x00));
        ASSERT_TRUE(bench.monitorIndexedWrite(static_cast<std::uint8_t>(kSendMarkAt)));
        ASSERT_TRUE(bench.sendEchoed(sim::monitor_command::kRun));
        EXPECT_EQ(bench.read(), 0xC3);
        EXPECT_EQ(bench.chip.coreResets(), 1u);
        EXPECT_EQ(bench.chip.missedBytes(), 0u);
    }
}

TEST(Swi, ReentersTheMonitorWithTheCodesRegistersStackedAndRunResumesAfterIt) {
    // After the SWI every case's code sends A and then X with PUTBYTE.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> code;     // from $00AC
        std::uint16_t frame;                // what READSP answers
        std::vector<std::uint8_t> stacked;  // H, CCR, A, X, PCH, PCL
        std::uint8_t sentX;                 // the X that the resumed code sends
    };
    const Case cases[] = {
        {// LDHX #$12C4; LDA #$5A; SEC; SWI; JSR PUTBYTE; TXA; JSR PUTBYTE; BRA *
         "carry set, nothing else on the stack",
         {0x45, 0x12, 0xC4, 0xA6, 0x5A, 0x99, 0x83, 0xCD, 0xFE, 0xD0, 0x9F, 0xCD, 0xFE, 0xD0, 0x20,
          0xFE},
         0x00FA,
         {0x12, 0x61, 0x5A, 0xC4, 0x00, 0xB3},
         0xC4},
        {// CLRH; LDX #$07; LDA #$80; PSHA; SWI; JSR PUTBYTE; TXA; JSR PUTBYTE; BRA *
         "negative, one byte pushed before",
         {0x8C, 0xAE, 0x07, 0xA6, 0x80, 0x87, 0x83, 0xCD, 0xFE, 0xD0, 0x9F, 0xCD, 0xFE, 0xD0, 0x20,
          0xFE},
         0x00F9,
         {0x00, 0x64, 0x80, 0x07, 0x00, 0xB3},
         0x07},
        {// BSR $00B7; JSR PUTBYTE; TXA; JSR PUTBYTE; BRA *;
         // $00B7: LDX #$77; LDA #$3C; CMP #$3C; SWI; RTS
         "zero, inside a subroutine",
         {0xAD, 0x09, 0xCD, 0xFE, 0xD0, 0x9F, 0xCD, 0xFE, 0xD0, 0x20, 0xFE, 0xAE, 0x77, 0xA6, 0x3C,
          0xA1, 0x3C, 0x83, 0x81},
         0x00F8,
         {0x00, 0x62, 0x3C, 0x77, 0x00, 0xBE},
         0x77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChipBench bench;
        ASSERT_TRUE(bench.startRoutine(imageWith(c.code)));

        // The break and then nothing: the monitor waits for commands.
        ASSERT_EQ(bench.read(), 0x00);
        EXPECT_FALSE(bench.read(50ms).has_value());
        EXPECT_EQ(bench.chip.coreResets(), 0u);
        ASSERT_EQ(bench.monitorReadSp(), c.frame);
        EXPECT_EQ(differences(monitorDump(bench, c.frame, 6), c.stacked, c.frame), "");

        // RUN pulls that frame: the code goes on after the SWI with the A the host put there.
        ASSERT_TRUE(bench.monitorWrite(static_cast<std::uint16_t>(c.frame + 2), 0xA5));
        ASSERT_TRUE(bench.sendEchoed(sim::monitor_command::kRun));
        EXPECT_EQ(bench.read(), 0xA5);
        EXPECT_EQ(bench.read(), c.sentX);
        EXPECT_FALSE(bench.read(50ms).has_value());
        EXPECT_EQ(bench.chip.mode(), sim::ChipMode::Running);
    }
}

}  // namespace
}  // namespace simtest
