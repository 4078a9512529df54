// Code from an independent source: small C programs compiled with sdcc's hc08 port at build
// time (programs/), run on the core from reset to their STOP. Their results are checked
// against the same computations on the host, and their whole low memory and final registers
// against sdcc's own simulator running the same image.

#include <algorithm>
#include <cstring>

#include "tests/cpu/cpu_fixture.h"
#include "tests/cpu/sdcc_output.h"

namespace cputest {
namespace {

using sim::StepOutcome;

const std::string kProgramDir = CPU08_PROGRAM_DIR;  // empty when sdcc was not found
const std::string kShc08 = CPU08_SHC08;             // empty when shc08 was not found

constexpr std::uint16_t kResults = 0x0200;

class SdccProgramTest : public CpuTest {
protected:
    std::map<std::string, std::uint16_t> symbols;

    void SetUp() override {
        if (kProgramDir.empty()) {
            GTEST_SKIP() << "sdcc was not found when the tests were built";
        }
    }

    std::string path(const std::string& program, const char* extension) const {
        return kProgramDir + "/" + program + extension;
    }

    // Loads the program and runs it from the reset vector until it stops at _program_end.
    void runToEnd(const std::string& program) {
        ASSERT_EQ(loadIntelHex(path(program, ".ihx"), bus.memory), "");
        symbols = readLinkerMap(path(program, ".map"));
        ASSERT_EQ(symbols.count("_program_end"), 1u) << "no _program_end in the linker map";
        cpu.reset();
        StepOutcome outcome = StepOutcome::Executed;
        for (long steps = 0; outcome == StepOutcome::Executed && steps < 20'000'000; ++steps) {
            outcome = cpu.step();
        }
        ASSERT_EQ(outcome, StepOutcome::Stopped) << "PC " << std::hex << regs().pc;
        ASSERT_EQ(regs().pc - 1, symbols["_program_end"]);
    }

    std::uint16_t word(std::uint16_t at) const { return bus.word(at); }
    std::uint32_t longWord(std::uint16_t at) const {
        return (std::uint32_t{word(at)} << 16) | word(static_cast<std::uint16_t>(at + 2));
    }
};

TEST_F(SdccProgramTest, ArithmeticHelpersMatchTheHost) {
    runToEnd("arith");
    const std::uint16_t operands = symbols.at("_operands");
    for (int pair = 0; pair < 9; ++pair) {
        SCOPED_TRACE("operand pair " + std::to_string(pair));
        const std::uint32_t a = longWord(static_cast<std::uint16_t>(operands + 8 * pair));
        const std::uint32_t b = longWord(static_cast<std::uint16_t>(operands + 8 * pair + 4));
        const auto sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
        const auto a16 = static_cast<std::uint16_t>(a), b16 = static_cast<std::uint16_t>(b);
        const auto sa16 = static_cast<std::int16_t>(a), sb16 = static_cast<std::int16_t>(b);
        const std::uint32_t expected[] = {
            a * b,
            a / b,
            a % b,
            a * b,  // the signed product has the same low 32 bits
            static_cast<std::uint32_t>(sa / sb),
            static_cast<std::uint32_t>(sa % sb),
            (std::uint32_t{a16} * b16) & 0xFFFF,
            static_cast<std::uint32_t>(a16 / b16),
            static_cast<std::uint32_t>(a16 % b16),
            static_cast<std::uint16_t>(sa16 / sb16),
            static_cast<std::uint16_t>(sa16 % sb16),
            (a & 0xFF) * (b & 0xFF),
            a << (b & 31),
            static_cast<std::uint32_t>(sa >> (b & 31)),
        };
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(longWord(static_cast<std::uint16_t>(kResults + 4 * (14 * pair + i))),
                      expected[i])
                << "result " << i << " of " << std::hex << a << ", " << b;
        }
    }
}

std::uint16_t crcCcitt(const std::vector<std::uint8_t>& data) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

std::uint16_t crcArc(const std::vector<std::uint8_t>& data) {
    std::uint16_t crc = 0;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
    }
    return crc;
}

TEST_F(SdccProgramTest, CrcsMatchTheCheckValuesAndTheHost) {
    runToEnd("crc16");
    std::vector<std::uint8_t> block(300);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    EXPECT_EQ(word(kResults + 0), 0x29B1);  // CRC-16/CCITT-FALSE of "123456789"
    EXPECT_EQ(word(kResults + 2), 0xBB3D);  // CRC-16/ARC of "123456789"
    EXPECT_EQ(word(kResults + 4), 0x29B1);  // the same through the table
    EXPECT_EQ(word(kResults + 6), crcCcitt(block));
    EXPECT_EQ(word(kResults + 8), crcArc(block));
    EXPECT_EQ(word(kResults + 10), crcCcitt(block));
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST_F(SdccProgramTest, BlockMovesMatchTheHost) {
    runToEnd("memcopy");
    constexpr std::size_t kSize = 200;
    std::uint8_t source[kSize], copy[kSize], looped[kSize];
    for (std::size_t i = 0; i < kSize; ++i) {
        source[i] = static_cast<std::uint8_t>(i * 7 + 3);
        looped[i] = 0;
    }
    std::memcpy(copy, source, kSize);
    std::memmove(copy + 10, copy, 100);
    std::memmove(copy + 150, copy + 160, 30);
    std::memset(copy + 120, 0xA5, 20);
    std::reverse_copy(source, source + kSize, looped);
    unsigned sum = 0;
    for (std::uint8_t byte : copy) {
        sum += byte;
    }
    EXPECT_TRUE(std::equal(source, source + kSize, &bus.memory[0x0300]));
    EXPECT_TRUE(std::equal(copy, copy + kSize, &bus.memory[0x0400]));
    EXPECT_TRUE(std::equal(looped, looped + kSize, &bus.memory[0x0500]));
    EXPECT_EQ(word(kResults + 0), static_cast<std::uint16_t>(sum));
    EXPECT_EQ(sign(static_cast<std::int16_t>(word(kResults + 2))),
              sign(std::memcmp(copy, source, kSize)));
    EXPECT_EQ(sign(static_cast<std::int16_t>(word(kResults + 4))),
              sign(std::memcmp(looped + kSize - 10, source, 10)));
    EXPECT_EQ(word(kResults + 6), 11);
}

TEST_F(SdccProgramTest, SortingSwitchesCallsAndRecursionMatchTheHost) {
    runToEnd("control");
    std::vector<std::int16_t> values = {300, -5, 32767, 0, -32768, 17, -300, 1, 256, -1, 255, -256};
    std::sort(values.begin(), values.end());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(word(static_cast<std::uint16_t>(kResults + 2 * i))),
                  values[i])
            << "sorted[" << i << "]";
    }
    constexpr std::uint16_t kMore = 0x0220;
    EXPECT_EQ(word(kMore + 0), 610);  // fib(15)
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i) {
        checksum = static_cast<std::uint16_t>(checksum * 3 + (i < 8 ? 10 + 11 * i : 99));
    }
    EXPECT_EQ(word(kMore + 2), checksum);
    EXPECT_EQ(word(kMore + 4), 0x2468);
    EXPECT_EQ(word(kMore + 6), 0xEDCC);
    EXPECT_EQ(word(kMore + 8), 0x3412);
    EXPECT_EQ(word(kMore + 10), 1);
    EXPECT_EQ(word(kMore + 12), 1);
    EXPECT_EQ(word(kMore + 14), 1);
}

class SecondOpinionTest : public SdccProgramTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(SecondOpinionTest, UcsimEndsWithTheSameMemoryAndRegisters) {
    if (kShc08.empty()) {
        GTEST_SKIP() << "shc08 (sdcc-ucsim) was not found when the tests were built";
    }
    const std::string program = GetParam();
    runToEnd(program);
    const auto theirs =
        runInUcsim(kShc08, path(program, ".ihx"), symbols["_program_end"], 0x0000, 0x1000 / 16);
    ASSERT_TRUE(theirs.has_value()) << "shc08 did not run " << program << " to its end";
    for (std::size_t at = 0; at < theirs->memory.size(); ++at) {
        ASSERT_EQ(bus.memory[at], theirs->memory[at]) << "first difference at $" << std::hex << at;
    }
    EXPECT_EQ(regs().a, theirs->a);
    EXPECT_EQ(regs().hx(), theirs->hx);
    EXPECT_EQ(regs().sp, theirs->sp);
}

INSTANTIATE_TEST_SUITE_P(Programs, SecondOpinionTest,
                         ::testing::Values("arith", "crc16", "memcopy", "control"));

}  // namespace
}  // namespace cputest
