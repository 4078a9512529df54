// The whole opcode map, transcribed row by row from the MC68HC908JL3E data sheet's opcode
// map: every defined opcode runs in its documented number of cycles, every other one is
// refused as an illegal opcode.

#include <array>
#include <sstream>

#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

using sim::StepOutcome;

using Row = std::array<int, 16>;  // cycles per low nibble; 0: not an opcode

// High nibble $0-$F of the one-byte opcodes. $9E is the prefix, checked on its own page.
const std::array<Row, 16> kMainMap = {{
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},  // BRSET/BRCLR
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},  // BSET/BCLR
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // branches
    {4, 5, 0, 4, 4, 4, 4, 4, 4, 4, 4, 5, 4, 3, 0, 3},  // DIR
    {1, 4, 5, 1, 1, 3, 1, 1, 1, 1, 1, 3, 1, 1, 5, 1},  // INH A
    {1, 4, 7, 1, 1, 4, 1, 1, 1, 1, 1, 3, 1, 1, 4, 1},  // INH X
    {4, 5, 3, 4, 4, 3, 4, 4, 4, 4, 4, 5, 4, 3, 4, 3},  // IX1
    {3, 4, 2, 3, 3, 4, 3, 3, 3, 3, 3, 4, 3, 2, 4, 2},  // IX
    {7, 4, 0, 9, 2, 1, 2, 2, 2, 2, 2, 2, 1, 0, 1, 1},  // control
    {3, 3, 3, 3, 2, 2, 0, 1, 1, 1, 2, 2, 1, 1, 0, 1},  // control
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 4, 2, 2},  // IMM
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 4, 3, 3},  // DIR
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 5, 4, 4},  // EXT
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 4, 4},  // IX2
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5, 3, 3},  // IX1
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 2, 2},  // IX
}};

// Behind $9E only rows $6 (SP1 read-modify-write), $D (SP2) and $E (SP1) exist.
Row prefixedRow(int high) {
    switch (high) {
        case 0x6:
            return {5, 6, 0, 5, 5, 0, 5, 5, 5, 5, 5, 6, 5, 4, 0, 4};
        case 0xD:
            return {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 5, 5};
        case 0xE:
            return {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 4, 4};
        default:
            return {};
    }
}

class OpcodeMapTest : public CpuTest {
protected:
    // Executes `code` from a neutral state: RAM cleared, H:X and SP inside it.
    void expectCycles(const std::vector<std::uint8_t>& code, int cycles) {
        std::ostringstream name;
        for (std::uint8_t byte : code) {
            name << std::hex << int{byte} << ' ';
        }
        SCOPED_TRACE("opcode " + name.str());
        bus.memory.fill(0);
        regs() = {0x01, 0x02, 0x00, sim::ccr::kAlwaysSet, 0x00F0, kCode};
        const std::uint64_t before = cpu.totalCycles();
        const StepOutcome outcome = run(code);
        if (cycles == 0) {
            EXPECT_EQ(outcome, StepOutcome::IllegalOpcode);
            EXPECT_EQ(regs().pc, kCode);
            EXPECT_EQ(cpu.lastCycles(), 0);
        } else {
            const std::uint8_t opcode = code.front() == 0x9E ? 0 : code.front();
            const StepOutcome expected = opcode == 0x8E   ? StepOutcome::Stopped
                                         : opcode == 0x8F ? StepOutcome::Waiting
                                         : opcode == 0x83 ? StepOutcome::SoftwareInterrupt
                                                          : StepOutcome::Executed;
            EXPECT_EQ(outcome, expected);
            EXPECT_EQ(cpu.lastCycles(), cycles);
        }
        EXPECT_EQ(cpu.totalCycles(), before + static_cast<std::uint64_t>(cpu.lastCycles()));
    }
};

TEST_F(OpcodeMapTest, OneByteOpcodesTakeTheirCyclesOrAreRefused) {
    int defined = 0;
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        if (opcode == 0x9E) {
            continue;
        }
        const int cycles = kMainMap[opcode >> 4][opcode & 0xF];
        expectCycles({static_cast<std::uint8_t>(opcode), 0, 0, 0}, cycles);
        defined += cycles != 0;
    }
    EXPECT_EQ(defined, 249);
}

TEST_F(OpcodeMapTest, PrefixedOpcodesTakeTheirCyclesOrAreRefused) {
    int defined = 0;
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        const int cycles = prefixedRow(opcode >> 4)[opcode & 0xF];
        expectCycles({0x9E, static_cast<std::uint8_t>(opcode), 0, 0, 0}, cycles);
        defined += cycles != 0;
    }
    EXPECT_EQ(defined, 41);
}

}  // namespace
}  // namespace cputest
