// The host's three RAM routines, downloaded through the monitor and run on the CPU08 core,
// doing on the simulated flash what they do on the chip.
#include <gtest/gtest.h>

#include <numeric>

#include "sim/rom_routines.h"
#include "tests/sim/chip_bench.h"
#include "tests/sim/routine_images.h"

namespace simtest {
namespace {

void fillFlash(sim::Chip& chip, std::uint16_t first, std::uint16_t last, std::uint8_t seed) {
    for (unsigned a = first; a <= last; ++a) {
        chip.setFlash(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 7 + seed));
    }
}

// A read request: command $00, first and last address; the routine echoes nothing itself.
bool requestRange(ChipBench& bench, std::uint16_t first, std::uint16_t last) {
    const std::uint8_t request[] = {
        0x00, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
        static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)};
    for (std::uint8_t value : request) {
        if (!bench.sendToRoutine(value)) {
            return false;
        }
    }
    return true;
}

bool sendBlock(ChipBench& bench, std::uint16_t first, const std::vector<std::uint8_t>& data) {
    const auto last = static_cast<std::uint16_t>(first + data.size() - 1);
    const std::uint8_t header[] = {
        static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(first >> 8),
        static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last >> 8),
        static_cast<std::uint8_t>(last)};
    for (std::uint8_t value : header) {
        if (!bench.sendToRoutine(value)) {
            return false;
        }
    }
    for (std::uint8_t value : data) {
        if (!bench.sendToRoutine(value)) {
            return false;
        }
    }
    return true;
}

TEST(EraseRoutine, MassErasesTheWholeFlashAndAnswers06) {
    ChipBench bench;
    fillFlash(bench.chip, 0xEC00, 0xFBFF, 1);
    fillFlash(bench.chip, 0xFFD0, 0xFFFF, 2);
    bench.chip.setSecurityBytes({0, 0, 0, 0, 0, 0, 0, 0});
    // Erase sends the blank code whatever the chip holds: the check fails, the routine runs.
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
    ASSERT_TRUE(bench.monitorWrite(0x0080, 0x00));
    for (std::uint8_t value : kEraseImage) {
        ASSERT_TRUE(bench.monitorIndexedWrite(value));
    }
    ASSERT_EQ(bench.monitorReadSp(), 0x00FA);
    ASSERT_TRUE(bench.monitorWrite(0x00FA, 0x00));
    for (std::uint8_t value : {0x00, 0x00, 0x00, 0x00, 0xAC}) {
        ASSERT_TRUE(bench.monitorIndexedWrite(value));
    }
    ASSERT_TRUE(bench.sendEchoed(0x28));

    // Bytes other than $02 are taken and ignored.
    ASSERT_TRUE(bench.sendToRoutine(0x55));
    EXPECT_FALSE(bench.read(100ms).has_value());
    ASSERT_TRUE(bench.sendToRoutine(0x02));
    const sim::Time asked = bench.scheduler.now();
    ASSERT_EQ(bench.read(), 0x06);
    // A mass erase takes its milliseconds.
    EXPECT_GE(bench.scheduler.now() - asked, 4ms);
    EXPECT_LT(bench.scheduler.now() - asked, 10ms);
    for (unsigned a : {0xEC00u, 0xF5FFu, 0xFBFFu, 0xFFD0u, 0xFFF6u, 0xFFFFu}) {
        EXPECT_EQ(bench.chip.flash(static_cast<std::uint16_t>(a)), 0xFF) << std::hex << a;
    }
    // The routine waits for the next command.
    ASSERT_TRUE(bench.sendToRoutine(0x02));
    EXPECT_EQ(bench.read(), 0x06);
}

TEST(ReadRoutine, AnswersEachRangeRequestWithItsBytesAndTheirSum) {
    ChipBench bench;
    fillFlash(bench.chip, 0xEC00, 0xFBFF, 3);
    fillFlash(bench.chip, 0xFFD0, 0xFFF5, 4);
    ASSERT_TRUE(bench.startRoutine(kReadImage));

    struct Request {
        std::uint16_t first;
        std::uint16_t last;
    };
    for (const Request r : {Request{0xEC00, 0xEC1F}, Request{0xFBF0, 0xFBFF},
                            Request{0xFFF0, 0xFFFF}, Request{0xF123, 0xF123}}) {
        ASSERT_TRUE(requestRange(bench, r.first, r.last));
        std::uint8_t sum = 0;
        for (unsigned a = r.first; a <= r.last; ++a) {
            const auto byte = bench.read();
            ASSERT_EQ(byte, bench.chip.flash(static_cast<std::uint16_t>(a))) << std::hex << a;
            sum = static_cast<std::uint8_t>(sum + *byte);
        }
        EXPECT_EQ(bench.read(), sum);
        EXPECT_FALSE(bench.read(50ms).has_value());
    }
}

TEST(ReadRoutine, ASecuredChipSendsNoRealData) {
    ChipBench bench;
    bench.chip.setSecurityBytes({9, 9, 9, 9, 9, 9, 9, 9});
    bench.chip.setFlash(0xEC00, 0x12);
    ASSERT_TRUE(bench.startRoutine(kReadImage));  // the blank code: refused
    ASSERT_TRUE(requestRange(bench, 0xEC00, 0xEC01));
    EXPECT_EQ(bench.read(), sim::kSecuredFlashRead);
    EXPECT_EQ(bench.read(), sim::kSecuredFlashRead);
    EXPECT_EQ(bench.read(), static_cast<std::uint8_t>(2 * sim::kSecuredFlashRead));
}

TEST(ProgramRoutine, ProgramsABlockByClearingBitsAndAnswers06) {
    ChipBench bench;
    bench.chip.setFlash(0xEC21, 0x0F);  // already partly programmed
    ASSERT_TRUE(bench.startRoutine(kProgramImage));

    std::vector<std::uint8_t> data(32);
    std::iota(data.begin(), data.end(), 0xC0);
    ASSERT_TRUE(sendBlock(bench, 0xEC20, data));
    const sim::Time sent = bench.scheduler.now();
    ASSERT_EQ(bench.read(), 0x06);
    // Tens of microseconds a byte.
    EXPECT_GE(bench.scheduler.now() - sent, 32 * 30us);
    EXPECT_LT(bench.scheduler.now() - sent, 3ms);
    for (unsigned i = 0; i < 32; ++i) {
        const auto address = static_cast<std::uint16_t>(0xEC20 + i);
        const std::uint8_t expected = address == 0xEC21 ? (0x0F & data[i]) : data[i];
        EXPECT_EQ(bench.chip.flash(address), expected) << std::hex << address;
    }
    EXPECT_EQ(bench.chip.flash(0xEC1F), 0xFF);
    EXPECT_EQ(bench.chip.flash(0xEC40), 0xFF);

    // The vector area programs in blocks of 16, with the same routine still running.
    std::vector<std::uint8_t> vectors(16, 0xA5);
    ASSERT_TRUE(sendBlock(bench, 0xFFF0, vectors));
    ASSERT_EQ(bench.read(), 0x06);
    EXPECT_EQ(bench.chip.flash(0xFFF0), 0xA5);
    EXPECT_EQ(bench.chip.flash(0xFFFF), 0xA5);
}

TEST(ProgramRoutine, ABlockWithNoDataWaitsForTwoHundredFiftySixBytes) {
    ChipBench bench;
    ASSERT_TRUE(bench.startRoutine(kProgramImage));
    // N = 0: the receive loop counts down from zero, so no answer comes to the header alone.
    for (std::uint8_t value : {0x00, 0xEC, 0x00, 0xEB, 0xFF}) {
        ASSERT_TRUE(bench.sendToRoutine(value));
    }
    EXPECT_FALSE(bench.read(1500ms).has_value());
    EXPECT_EQ(bench.chip.mode(), sim::ChipMode::Running);
}

TEST(RomRoutines, EraseAndProgramDoNothingWhileFlbprProtectsTheFlash) {
    ChipBench bench;
    bench.chip.setFlash(0xEC00, 0x00);
    bench.powerUp();
    ASSERT_EQ(bench.securityCode(kBlankCode), 0x00);
    // $00AC: MOV #$40,$88; LDHX #$EC00; JSR ERARNGE; MOV #$EC,$8A; MOV #$01,$8B; CLR $8C;
    // CLR $8D; LDHX #$EC01; JSR PRGRNGE; LDA #$06; JSR PUTBYTE; BRA * -- FLBPR never written,
    // so it keeps its reset value $00.
    const std::uint8_t code[] = {0x6E, 0x40, 0x88, 0x45, 0xEC, 0x00, 0xCD, 0xFC, 0x06, 0x6E, 0xEC,
                                 0x8A, 0x6E, 0x01, 0x8B, 0x3F, 0x8C, 0x3F, 0x8D, 0x45, 0xEC, 0x01,
                                 0xCD, 0xFC, 0x09, 0xA6, 0x06, 0xCD, 0xFE, 0xD0, 0x20, 0xFE};
    ASSERT_TRUE(bench.monitorWrite(0x00AC, code[0]));
    for (std::size_t i = 1; i < sizeof code; ++i) {
        ASSERT_TRUE(bench.monitorIndexedWrite(code[i]));
    }
    ASSERT_TRUE(bench.monitorWrite(0x00FA, 0x00));
    for (std::uint8_t value : {0x00, 0x00, 0x00, 0x00, 0xAC}) {
        ASSERT_TRUE(bench.monitorIndexedWrite(value));
    }
    ASSERT_TRUE(bench.sendEchoed(0x28));
    ASSERT_EQ(bench.read(), 0x06);
    EXPECT_EQ(bench.chip.flbpr(), 0x00);
    EXPECT_EQ(bench.chip.flash(0xEC00), 0x00);  // not erased
    EXPECT_EQ(bench.chip.flash(0xEC01), 0xFF);  // not programmed
}

}  // namespace
}  // namespace simtest
