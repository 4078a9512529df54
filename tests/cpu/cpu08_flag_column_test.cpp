// The opcode map's condition-code column is data the core carries (Cpu08::facts): every opcode
// is run over random registers, memory and operands, and each flag the column shows as
// untouched must come through unchanged, each one it shows forced must come out forced. A
// handler that touches a flag its instruction leaves alone fails here, however rarely.

#include <random>
#include <sstream>
#include <string_view>

#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

using sim::OpcodeFacts;

// The CCR bit of each column, V H I N Z C.
constexpr std::uint8_t kColumnBits[6] = {sim::ccr::V, sim::ccr::H, sim::ccr::I,
                                         sim::ccr::N, sim::ccr::Z, sim::ccr::C};
constexpr std::string_view kColumnLetters = "VHINZC";

struct ColumnMasks {
    std::uint8_t untouched = 0;
    std::uint8_t forcedClear = 0;
    std::uint8_t forcedSet = 0;
};

// Also checks the column's form: six entries, each '-', '0', '1', 'U' or its own letter.
::testing::AssertionResult ReadColumn(std::string_view flags, ColumnMasks& masks) {
    if (flags.size() != 6) {
        return ::testing::AssertionFailure() << "\"" << flags << "\" is not six flags";
    }
    for (std::size_t i = 0; i < 6; ++i) {
        const char entry = flags[i];
        if (entry == '-') {
            masks.untouched |= kColumnBits[i];
        } else if (entry == '0') {
            masks.forcedClear |= kColumnBits[i];
        } else if (entry == '1') {
            masks.forcedSet |= kColumnBits[i];
        } else if (entry != 'U' && entry != kColumnLetters[i]) {
            return ::testing::AssertionFailure() << "\"" << flags << "\": '" << entry << "' in the "
                                                 << kColumnLetters[i] << " column";
        }
    }
    return ::testing::AssertionSuccess();
}

class FlagColumnTest : public CpuTest {
protected:
    std::mt19937 random{0x08C0DE};

    std::uint8_t randomByte() { return static_cast<std::uint8_t>(random()); }

    // Runs `code` (the opcode, then random operand bytes) from random registers and memory,
    // many times, and holds the result to the opcode's column.
    void expectColumnHolds(const std::vector<std::uint8_t>& opcode, const OpcodeFacts& facts) {
        std::ostringstream name;
        for (std::uint8_t byte : opcode) {
            name << std::hex << int{byte} << ' ';
        }
        SCOPED_TRACE("opcode " + name.str() + std::string(facts.flags));
        ColumnMasks masks;
        ASSERT_TRUE(ReadColumn(facts.flags, masks));
        // Memory once; the random registers and operands pick different cells each round.
        for (std::uint8_t& cell : bus.memory) {
            cell = randomByte();
        }
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint8_t> code = opcode;
            for (int i = 0; i < 3; ++i) {
                code.push_back(randomByte());
            }
            sim::Registers& r = regs();
            r.a = randomByte();
            r.h = randomByte();
            r.x = randomByte();
            r.sp = static_cast<std::uint16_t>(random());
            r.ccr = static_cast<std::uint8_t>(randomByte() | sim::ccr::kAlwaysSet);
            const std::uint8_t before = r.ccr;
            const sim::StepOutcome outcome = run(code);
            ASSERT_NE(outcome, sim::StepOutcome::IllegalOpcode);
            const std::uint8_t after = r.ccr;
            ASSERT_EQ((before ^ after) & masks.untouched, 0)
                << "before " << flagText(before) << ", after " << flagText(after);
            ASSERT_EQ(after & masks.forcedClear, 0) << "after " << flagText(after);
            ASSERT_EQ(after & masks.forcedSet, masks.forcedSet) << "after " << flagText(after);
        }
    }
};

TEST_F(FlagColumnTest, OneByteOpcodesTouchOnlyTheFlagsTheirColumnShows) {
    int checked = 0;
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        if (const auto facts = sim::Cpu08::facts(static_cast<std::uint8_t>(opcode))) {
            expectColumnHolds({static_cast<std::uint8_t>(opcode)}, *facts);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 249);
}

TEST_F(FlagColumnTest, PrefixedOpcodesTouchOnlyTheFlagsTheirColumnShows) {
    int checked = 0;
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        if (const auto facts = sim::Cpu08::prefixedFacts(static_cast<std::uint8_t>(opcode))) {
            expectColumnHolds({0x9E, static_cast<std::uint8_t>(opcode)}, *facts);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 41);
}

TEST(FlagColumnForm, AColumnWithAStrayEntryIsRefused) {
    ColumnMasks masks;
    EXPECT_TRUE(ReadColumn("V--NZC", masks));
    EXPECT_FALSE(ReadColumn("V--NZ", masks));
    EXPECT_FALSE(ReadColumn("C--NZV", masks));
}

}  // namespace
}  // namespace cputest
