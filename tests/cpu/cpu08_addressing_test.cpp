// Every addressing mode of every opcode column must reach the same operand: each memory form
// is run against its immediate (or accumulator) form, on RAM filled with a value the operand
// is not, so a wrong effective address, a wrong operand length or a mode mixed up in the
// opcode table shows.

#include <string>

#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

using sim::ccr::C;
using sim::ccr::H;
using sim::ccr::kAlwaysSet;

constexpr std::uint16_t kTarget = 0x1234;
constexpr std::uint8_t kBackground = 0x5A;
constexpr std::uint8_t kOperand = 0xC3;

struct MemoryMode {
    const char* name;
    bool prefixed;
    std::uint8_t row;  // the opcode's high nibble
    std::vector<std::uint8_t> operandBytes;
    std::uint16_t hx;
    std::uint16_t sp;
    std::uint16_t target;

    std::vector<std::uint8_t> instruction(std::uint8_t column) const {
        std::vector<std::uint8_t> bytes;
        if (prefixed) {
            bytes.push_back(0x9E);
        }
        bytes.push_back(static_cast<std::uint8_t>(row | column));
        bytes.insert(bytes.end(), operandBytes.begin(), operandBytes.end());
        return bytes;
    }
};

// Rows $B-$F and $9ED/$9EE: the register/memory instructions.
const std::vector<MemoryMode> kRegisterMemoryModes = {
    {"DIR", false, 0xB0, {0x44}, 0x5678, 0x00F0, 0x0044},
    {"EXT", false, 0xC0, {0x12, 0x34}, 0x5678, 0x00F0, kTarget},
    {"IX2, wrapping past $FFFF", false, 0xD0, {0x20, 0x00}, 0xF234, 0x00F0, kTarget},
    {"IX1, offset unsigned", false, 0xE0, {0xFF}, 0x1135, 0x00F0, kTarget},
    {"IX", false, 0xF0, {}, kTarget, 0x00F0, kTarget},
    {"SP1, offset unsigned", true, 0xE0, {0xFF}, 0x5678, 0x1135, kTarget},
    {"SP2", true, 0xD0, {0x11, 0x00}, 0x5678, 0x0134, kTarget},
};

// Rows $3, $6, $7 and $9E6: the read-modify-write instructions on memory.
const std::vector<MemoryMode> kReadModifyWriteModes = {
    {"DIR", false, 0x30, {0x44}, 0x5678, 0x00F0, 0x0044},
    {"IX1", false, 0x60, {0xFF}, 0x1135, 0x00F0, kTarget},
    {"IX", false, 0x70, {}, kTarget, 0x00F0, kTarget},
    {"SP1", true, 0x60, {0xFF}, 0x5678, 0x1135, kTarget},
};

struct Outcome {
    sim::Registers regs;
    std::uint8_t atTarget;
};

class AddressingTest : public CpuTest {
protected:
    // Background RAM, the operand at the mode's target and the registers it needs.
    void prepare(const MemoryMode& mode, std::uint8_t a, std::uint8_t ccr) {
        bus.memory.fill(kBackground);
        bus.memory[mode.target] = kOperand;
        regs().a = a;
        regs().setHx(mode.hx);
        regs().sp = mode.sp;
        regs().ccr = ccr;
    }
    Outcome execute(const std::vector<std::uint8_t>& code, std::uint16_t target) {
        runStraight(code);
        return {regs(), bus.memory[target]};
    }
};

void expectSameRegisters(const sim::Registers& got, const sim::Registers& want) {
    EXPECT_EQ(got.a, want.a);
    EXPECT_EQ(got.hx(), want.hx());
    EXPECT_EQ(flagText(got.ccr), flagText(want.ccr));
}

TEST_F(AddressingTest, ReadingColumnsAgreeWithTheirImmediateForm) {
    // SUB CMP SBC CPX AND BIT LDA EOR ADC ORA ADD LDX
    for (std::uint8_t column : {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x8, 0x9, 0xA, 0xB, 0xE}) {
        for (const MemoryMode& mode : kRegisterMemoryModes) {
            SCOPED_TRACE(std::string(mode.name) + ", column " + std::to_string(column));
            prepare(mode, 0x35, kAlwaysSet | C | H);
            const Outcome viaMemory = execute(mode.instruction(column), mode.target);
            prepare(mode, 0x35, kAlwaysSet | C | H);
            const Outcome viaImmediate =
                execute({static_cast<std::uint8_t>(0xA0 | column), kOperand}, mode.target);
            expectSameRegisters(viaMemory.regs, viaImmediate.regs);
        }
    }
}

TEST_F(AddressingTest, StoresWriteTheTargetAndNothingElse) {
    for (std::uint8_t column : {0x7, 0xF}) {  // STA, STX
        for (const MemoryMode& mode : kRegisterMemoryModes) {
            SCOPED_TRACE(std::string(mode.name) + ", column " + std::to_string(column));
            prepare(mode, 0x80, kAlwaysSet | sim::ccr::V | sim::ccr::Z);
            bus.load(kCode, mode.instruction(column));
            const auto before = bus.memory;
            const std::uint8_t stored = column == 0x7 ? regs().a : regs().x;
            const Outcome outcome = execute(mode.instruction(column), mode.target);
            EXPECT_EQ(outcome.atTarget, stored);
            auto expected = before;
            expected[mode.target] = stored;
            EXPECT_TRUE(bus.memory == expected);
            EXPECT_EQ(flagText(regs().ccr),
                      flagText(kAlwaysSet | (stored & 0x80 ? sim::ccr::N : 0)));
        }
    }
}

TEST_F(AddressingTest, JumpsAndCallsGoToTheTarget) {
    for (std::size_t m = 0; m < 5; ++m) {  // the SP modes have no JMP or JSR
        const MemoryMode& mode = kRegisterMemoryModes[m];
        SCOPED_TRACE(mode.name);
        const std::vector<std::uint8_t> jmp = mode.instruction(0xC);
        prepare(mode, 0, kAlwaysSet);
        bus.load(kCode, jmp);
        regs().pc = kCode;
        ASSERT_EQ(cpu.step(), sim::StepOutcome::Executed);
        EXPECT_EQ(regs().pc, mode.target);

        const std::vector<std::uint8_t> jsr = mode.instruction(0xD);
        prepare(mode, 0, kAlwaysSet);
        bus.load(kCode, jsr);
        regs().pc = kCode;
        ASSERT_EQ(cpu.step(), sim::StepOutcome::Executed);
        EXPECT_EQ(regs().pc, mode.target);
        EXPECT_EQ(regs().sp, mode.sp - 2);
        EXPECT_EQ(bus.word(mode.sp - 1), kCode + jsr.size());
    }
}

TEST_F(AddressingTest, ReadModifyWriteFormsAgreeWithTheAccumulatorForm) {
    // NEG COM LSR ROR ASR LSL ROL DEC INC TST CLR
    for (std::uint8_t column : {0x0, 0x3, 0x4, 0x6, 0x7, 0x8, 0x9, 0xA, 0xC, 0xD, 0xF}) {
        const bool writes = column != 0xD;
        const MemoryMode& any = kReadModifyWriteModes.front();
        prepare(any, kOperand, kAlwaysSet | C);
        const Outcome viaA = execute({static_cast<std::uint8_t>(0x40 | column)}, any.target);

        prepare(any, 0, kAlwaysSet | C);
        regs().x = kOperand;
        const Outcome viaX = execute({static_cast<std::uint8_t>(0x50 | column)}, any.target);
        EXPECT_EQ(viaX.regs.x, viaA.regs.a) << "column " << int{column};
        EXPECT_EQ(flagText(viaX.regs.ccr), flagText(viaA.regs.ccr)) << "column " << int{column};

        for (const MemoryMode& mode : kReadModifyWriteModes) {
            SCOPED_TRACE(std::string(mode.name) + ", column " + std::to_string(column));
            prepare(mode, 0, kAlwaysSet | C);
            bus.load(kCode, mode.instruction(column));
            const auto before = bus.memory;
            const Outcome viaMemory = execute(mode.instruction(column), mode.target);
            auto expected = before;
            expected[mode.target] = writes ? viaA.regs.a : kOperand;
            EXPECT_EQ(viaMemory.atTarget, expected[mode.target]);
            EXPECT_TRUE(bus.memory == expected);
            EXPECT_EQ(flagText(viaMemory.regs.ccr), flagText(viaA.regs.ccr));
        }
    }
}

}  // namespace
}  // namespace cputest
