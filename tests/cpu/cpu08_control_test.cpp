// Branches, bit tests, CBEQ, DBNZ and MOV in all their forms, the stack, subroutines, SWI and
// RTI, the condition-code transfers, STOP and WAIT, reset, and what the core reports for an
// opcode or an address it cannot execute.

#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

using sim::StepOutcome;
using sim::ccr::C;
using sim::ccr::H;
using sim::ccr::I;
using sim::ccr::kAlwaysSet;
using sim::ccr::N;
using sim::ccr::V;
using sim::ccr::Z;

constexpr std::uint8_t kForward = 0x10;

struct BranchCase {
    std::uint8_t opcode;
    const char* name;
    std::uint8_t flags;
    bool taken;
};

TEST_F(CpuTest, ConditionalBranchesFollowTheirCondition) {
    const BranchCase cases[] = {
        {0x20, "BRA", 0, true},
        {0x21, "BRN", V | H | I | N | Z | C, false},
        {0x22, "BHI", 0, true},
        {0x22, "BHI", C, false},
        {0x22, "BHI", Z, false},
        {0x23, "BLS", C, true},
        {0x23, "BLS", Z, true},
        {0x23, "BLS", 0, false},
        {0x24, "BCC", 0, true},
        {0x24, "BCC", C, false},
        {0x25, "BCS", C, true},
        {0x25, "BCS", 0, false},
        {0x26, "BNE", 0, true},
        {0x26, "BNE", Z, false},
        {0x27, "BEQ", Z, true},
        {0x27, "BEQ", 0, false},
        {0x28, "BHCC", 0, true},
        {0x28, "BHCC", H, false},
        {0x29, "BHCS", H, true},
        {0x29, "BHCS", 0, false},
        {0x2A, "BPL", 0, true},
        {0x2A, "BPL", N, false},
        {0x2B, "BMI", N, true},
        {0x2B, "BMI", 0, false},
        {0x2C, "BMC", 0, true},
        {0x2C, "BMC", I, false},
        {0x2D, "BMS", I, true},
        {0x2D, "BMS", 0, false},
        {0x2E, "BIL (IRQ high)", 0, false},
        {0x2F, "BIH (IRQ high)", 0, true},
        {0x90, "BGE", 0, true},
        {0x90, "BGE", N | V, true},
        {0x90, "BGE", N, false},
        {0x91, "BLT", V, true},
        {0x91, "BLT", N | V, false},
        {0x92, "BGT", 0, true},
        {0x92, "BGT", Z, false},
        {0x92, "BGT", V, false},
        {0x93, "BLE", Z, true},
        {0x93, "BLE", N, true},
        {0x93, "BLE", N | V, false},
    };
    for (const BranchCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + flagText(kAlwaysSet | c.flags));
        regs().ccr = kAlwaysSet | c.flags;
        ASSERT_EQ(run({c.opcode, kForward}), StepOutcome::Executed);
        EXPECT_EQ(regs().pc, kCode + 2 + (c.taken ? kForward : 0));
        EXPECT_EQ(cpu.lastCycles(), 3);
        EXPECT_EQ(regs().ccr, kAlwaysSet | c.flags);
    }
}

TEST_F(CpuTest, BranchDisplacementIsSignedFromTheNextInstruction) {
    run({0x20, 0xFE});  // BRA * is a jump to itself
    EXPECT_EQ(regs().pc, kCode);
    run({0x20, 0x80});
    EXPECT_EQ(regs().pc, kCode + 2 - 128);
    run({0x20, 0x7F});
    EXPECT_EQ(regs().pc, kCode + 2 + 127);
}

TEST_F(CpuTest, BitTestBranchesCopyTheBitToCarry) {
    for (std::uint8_t n = 0; n < 8; ++n) {
        SCOPED_TRACE("bit " + std::to_string(n));
        const auto mask = static_cast<std::uint8_t>(1 << n);
        const auto brset = static_cast<std::uint8_t>(2 * n);
        const auto brclr = static_cast<std::uint8_t>(2 * n + 1);

        bus.memory[0x0080] = mask;
        regs().ccr = kAlwaysSet;
        run({brset, 0x80, kForward});
        EXPECT_EQ(regs().pc, kCode + 3 + kForward);
        EXPECT_EQ(regs().ccr, kAlwaysSet | C);
        run({brclr, 0x80, kForward});
        EXPECT_EQ(regs().pc, kCode + 3);

        bus.memory[0x0080] = static_cast<std::uint8_t>(~mask);
        run({brset, 0x80, kForward});
        EXPECT_EQ(regs().pc, kCode + 3);
        EXPECT_EQ(regs().ccr, kAlwaysSet);
        regs().ccr = kAlwaysSet | C;
        run({brclr, 0x80, kForward});
        EXPECT_EQ(regs().pc, kCode + 3 + kForward);
        EXPECT_EQ(regs().ccr, kAlwaysSet);
    }
}

TEST_F(CpuTest, BitSetAndClearChangeOneBit) {
    for (std::uint8_t n = 0; n < 8; ++n) {
        const auto mask = static_cast<std::uint8_t>(1 << n);
        bus.memory[0x00C0] = 0x00;
        runStraight({static_cast<std::uint8_t>(0x10 + 2 * n), 0xC0});
        EXPECT_EQ(bus.memory[0x00C0], mask) << "BSET " << int{n};
        bus.memory[0x00C0] = 0xFF;
        runStraight({static_cast<std::uint8_t>(0x11 + 2 * n), 0xC0});
        EXPECT_EQ(bus.memory[0x00C0], static_cast<std::uint8_t>(~mask)) << "BCLR " << int{n};
    }
}

// With H:X = $0070 and SP = $0060, every memory form below addresses $0070 or $0080.
struct LoopCase {
    const char* name;
    std::vector<std::uint8_t> code;  // the displacement is the last byte
    std::uint16_t operandAt;         // 0: the operand is a register or in the instruction
    std::uint16_t hxAfter;           // for the post-incrementing forms
};

TEST_F(CpuTest, CompareAndBranchIfEqualInEveryForm) {
    const LoopCase cases[] = {
        {"CBEQ dir", {0x31, 0x80, kForward}, 0x0080, 0x0070},
        {"CBEQA #", {0x41, 0x42, kForward}, 0, 0x0070},
        {"CBEQX #", {0x51, 0x42, kForward}, 0, 0x0070},
        {"CBEQ ix1+", {0x61, 0x10, kForward}, 0x0080, 0x0071},
        {"CBEQ ix+", {0x71, kForward}, 0x0070, 0x0071},
        {"CBEQ sp1", {0x9E, 0x61, 0x20, kForward}, 0x0080, 0x0070},
    };
    for (const LoopCase& c : cases) {
        for (bool equal : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (equal ? ", equal" : ", not equal"));
            const bool onX = c.code[0] == 0x51;
            bus.memory.fill(0);
            if (c.operandAt != 0) {
                bus.memory[c.operandAt] = 0x42;
            }
            regs().setHx(onX ? (equal ? 0x0042 : 0x0043) : 0x0070);
            regs().a = equal ? 0x42 : 0x41;
            regs().sp = 0x0060;
            regs().ccr = kAlwaysSet | (equal ? N : Z);
            ASSERT_EQ(run(c.code), StepOutcome::Executed);
            EXPECT_EQ(regs().pc, kCode + c.code.size() + (equal ? kForward : 0));
            EXPECT_EQ(regs().ccr, kAlwaysSet | (equal ? N : Z));  // flags untouched
            if (!onX) {
                EXPECT_EQ(regs().hx(), c.hxAfter);
            }
        }
    }
}

TEST_F(CpuTest, DecrementAndBranchIfNotZeroInEveryForm) {
    const LoopCase cases[] = {
        {"DBNZ dir", {0x3B, 0x80, kForward}, 0x0080, 0},
        {"DBNZA", {0x4B, kForward}, 0, 0},
        {"DBNZX", {0x5B, kForward}, 0, 0},
        {"DBNZ ix1", {0x6B, 0x10, kForward}, 0x0080, 0},
        {"DBNZ ix", {0x7B, kForward}, 0x0070, 0},
        {"DBNZ sp1", {0x9E, 0x6B, 0x20, kForward}, 0x0080, 0},
    };
    struct Count {
        std::uint8_t before, after;
        bool taken;
    };
    // From 0 the counter wraps to $FF and the loop runs 256 times.
    const Count counts[] = {{2, 1, true}, {1, 0, false}, {0, 0xFF, true}};
    for (const LoopCase& c : cases) {
        for (const Count& count : counts) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(count.before));
            const std::uint8_t opcode = c.code[0];
            const bool onA = opcode == 0x4B, onX = opcode == 0x5B;
            bus.memory.fill(0x33);
            if (c.operandAt != 0) {
                bus.memory[c.operandAt] = count.before;
            }
            regs().a = onA ? count.before : 0x44;
            regs().setHx(onX ? count.before : 0x0070);
            regs().sp = 0x0060;
            regs().ccr = kAlwaysSet | Z;
            ASSERT_EQ(run(c.code), StepOutcome::Executed);
            EXPECT_EQ(regs().pc, kCode + c.code.size() + (count.taken ? kForward : 0));
            const std::uint8_t counter = onA ? regs().a : onX ? regs().x : bus.memory[c.operandAt];
            EXPECT_EQ(counter, count.after);
            EXPECT_EQ(regs().ccr, kAlwaysSet | Z);
        }
    }
}

TEST_F(CpuTest, MoveFormsCopyAByteAndSetFlags) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> code;
        std::uint16_t destination;
        std::uint16_t hxAfter;
    };
    // Source byte $80 at $0081, or in the instruction; H:X = $0081 or $0090.
    const Case cases[] = {
        {"MOV dir,dir", {0x4E, 0x81, 0x90}, 0x0090, 0x0090},
        {"MOV dir,X+", {0x5E, 0x81}, 0x0090, 0x0091},
        {"MOV #,dir", {0x6E, 0x80, 0x90}, 0x0090, 0x0090},
        {"MOV X+,dir", {0x7E, 0x90}, 0x0090, 0x0082},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.memory[0x0081] = 0x80;
        bus.memory[0x0090] = 0x00;
        regs().setHx(c.code[0] == 0x7E ? 0x0081 : 0x0090);
        regs().ccr = kAlwaysSet | V | Z;
        runStraight(c.code);
        EXPECT_EQ(bus.memory[c.destination], 0x80);
        EXPECT_EQ(regs().hx(), c.hxAfter);
        EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | N));
    }
    bus.memory[0x0081] = 0x00;
    runStraight({0x4E, 0x81, 0x90});
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | Z));
}

TEST_F(CpuTest, PushesAndPullsUseTheStackInPageZero) {
    regs().sp = 0x00FF;
    regs().a = 0x11;
    regs().setHx(0x3322);
    runStraight({0x87});  // PSHA
    runStraight({0x89});  // PSHX
    runStraight({0x8B});  // PSHH
    EXPECT_EQ(regs().sp, 0x00FC);
    EXPECT_EQ(bus.memory[0x00FF], 0x11);
    EXPECT_EQ(bus.memory[0x00FE], 0x22);
    EXPECT_EQ(bus.memory[0x00FD], 0x33);
    regs().a = 0;
    regs().setHx(0);
    runStraight({0x86});  // PULA gets H's byte
    runStraight({0x8A});  // PULH gets X's
    runStraight({0x88});  // PULX gets A's
    EXPECT_EQ(regs().a, 0x33);
    EXPECT_EQ(regs().hx(), 0x2211);
    EXPECT_EQ(regs().sp, 0x00FF);
}

TEST_F(CpuTest, StackPointerTransfersKeepTheOffsetOfOne) {
    regs().setHx(0x00F0);
    runStraight({0x94});  // TXS
    EXPECT_EQ(regs().sp, 0x00EF);
    regs().setHx(0);
    runStraight({0x95});  // TSX
    EXPECT_EQ(regs().hx(), 0x00F0);
    regs().sp = 0x1234;
    runStraight({0x9C});  // RSP sets only the low byte
    EXPECT_EQ(regs().sp, 0x12FF);
}

TEST_F(CpuTest, SubroutineCallsReturnPastTheCall) {
    regs().sp = 0x00FF;
    ASSERT_EQ(run({0xAD, 0x20}), StepOutcome::Executed);  // BSR
    EXPECT_EQ(regs().pc, kCode + 2 + 0x20);
    EXPECT_EQ(cpu.lastCycles(), 4);
    EXPECT_EQ(regs().sp, 0x00FD);
    EXPECT_EQ(bus.word(0x00FE), kCode + 2);  // PCH below PCL

    bus.memory[regs().pc] = 0x81;  // RTS
    ASSERT_EQ(cpu.step(), StepOutcome::Executed);
    EXPECT_EQ(regs().pc, kCode + 2);
    EXPECT_EQ(regs().sp, 0x00FF);
    EXPECT_EQ(cpu.lastCycles(), 4);
}

TEST_F(CpuTest, SoftwareInterruptAndReturnRoundTrip) {
    bus.load(0xFFFC, {0xF0, 0x00});
    bus.memory[0xF000] = 0x80;  // RTI
    regs().sp = 0x00FF;
    regs().a = 0x11;
    regs().setHx(0x3322);
    regs().ccr = kAlwaysSet | N | C;
    ASSERT_EQ(run({0x83}), StepOutcome::SoftwareInterrupt);  // SWI
    EXPECT_EQ(cpu.lastCycles(), 9);
    EXPECT_EQ(regs().pc, 0xF000);
    EXPECT_EQ(regs().sp, 0x00FA);
    EXPECT_EQ(regs().ccr, kAlwaysSet | I | N | C);
    // PCL, PCH, X, A, CCR going down; H is not stacked.
    EXPECT_EQ(bus.memory[0x00FF], static_cast<std::uint8_t>(kCode + 1));
    EXPECT_EQ(bus.memory[0x00FE], static_cast<std::uint8_t>((kCode + 1) >> 8));
    EXPECT_EQ(bus.memory[0x00FD], 0x22);
    EXPECT_EQ(bus.memory[0x00FC], 0x11);
    EXPECT_EQ(bus.memory[0x00FB], kAlwaysSet | N | C);

    regs().a = 0;
    regs().setHx(0x3300);
    regs().ccr = kAlwaysSet | Z;
    ASSERT_EQ(cpu.step(), StepOutcome::Executed);  // RTI
    EXPECT_EQ(cpu.lastCycles(), 7);
    EXPECT_EQ(regs().pc, kCode + 1);
    EXPECT_EQ(regs().sp, 0x00FF);
    EXPECT_EQ(regs().a, 0x11);
    EXPECT_EQ(regs().hx(), 0x3322);
    EXPECT_EQ(regs().ccr, kAlwaysSet | N | C);
}

TEST_F(CpuTest, ConditionCodeBitsSixAndFiveAlwaysReadOne) {
    regs().a = 0x00;
    runStraight({0x84});  // TAP
    EXPECT_EQ(regs().ccr, kAlwaysSet);
    regs().a = 0xFF;
    runStraight({0x84});
    EXPECT_EQ(regs().ccr, 0xFF);

    regs().sp = 0x00F0;
    bus.load(0x00F1, {0x00, 0x00, 0x00, 0xEC, 0x01});  // CCR, A, X, PCH, PCL
    runStraight({0x80});                               // RTI, to just past itself
    EXPECT_EQ(regs().ccr, kAlwaysSet);
}

TEST_F(CpuTest, FlagAndRegisterTransfers) {
    constexpr std::uint8_t kAll = V | H | I | N | Z | C;
    struct Case {
        const char* name;
        std::uint8_t opcode;
        std::uint8_t flagsIn, flagsOut;
    };
    const Case flagCases[] = {
        {"CLC", 0x98, kAll, kAll & ~C}, {"SEC", 0x99, kAll & ~C, kAll},
        {"CLI", 0x9A, kAll, kAll & ~I}, {"SEI", 0x9B, kAll & ~I, kAll},
        {"NOP", 0x9D, kAll, kAll},
    };
    for (const Case& c : flagCases) {
        regs().ccr = kAlwaysSet | c.flagsIn;
        runStraight({c.opcode});
        EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | c.flagsOut)) << c.name;
    }

    regs().ccr = kAlwaysSet | N;
    regs().a = 0x00;
    regs().setHx(0x12FF);
    runStraight({0x97});  // TAX leaves the flags
    EXPECT_EQ(regs().hx(), 0x1200);
    regs().a = 0x55;
    runStraight({0x9F});  // TXA
    EXPECT_EQ(regs().a, 0x00);
    runStraight({0x8C});  // CLRH
    EXPECT_EQ(regs().hx(), 0x0000);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | Z));
}

TEST_F(CpuTest, StopAndWaitEnableInterruptsAndHalt) {
    regs().ccr = kAlwaysSet | I;
    EXPECT_EQ(run({0x8E}), StepOutcome::Stopped);
    EXPECT_EQ(regs().pc, kCode + 1);
    EXPECT_EQ(regs().ccr, kAlwaysSet);
    regs().ccr = kAlwaysSet | I;
    EXPECT_EQ(run({0x8F}), StepOutcome::Waiting);
    EXPECT_EQ(regs().pc, kCode + 1);
    EXPECT_EQ(regs().ccr, kAlwaysSet);
    EXPECT_EQ(cpu.lastCycles(), 1);
}

TEST_F(CpuTest, ResetLoadsTheVectorAndTheStackPointer) {
    bus.load(0xFFFE, {0xF6, 0x00});
    regs() = {0x12, 0x34, 0x56, 0x00, 0x1234, 0x0000};
    cpu.reset();
    EXPECT_EQ(regs().pc, 0xF600);
    EXPECT_EQ(regs().sp, 0x00FF);
    EXPECT_EQ(regs().h, 0x00);
    EXPECT_TRUE(regs().ccr & I);
    EXPECT_EQ(regs().ccr & kAlwaysSet, kAlwaysSet);
}

TEST_F(CpuTest, UndefinedOpcodeChangesNothing) {
    for (const std::vector<std::uint8_t>& code :
         {std::vector<std::uint8_t>{0x32, 0x12, 0x34}, {0x9E, 0x62}, {0x9E, 0x9E}}) {
        regs() = {0x11, 0x22, 0x33, kAlwaysSet | C, 0x00F0, kCode};
        const sim::Registers before = regs();
        const std::uint64_t cycles = cpu.totalCycles();
        const int writes = bus.writes;
        EXPECT_EQ(run(code), StepOutcome::IllegalOpcode);
        EXPECT_EQ(regs().pc, kCode);
        EXPECT_EQ(regs().a, before.a);
        EXPECT_EQ(regs().hx(), before.hx());
        EXPECT_EQ(regs().sp, before.sp);
        EXPECT_EQ(regs().ccr, before.ccr);
        EXPECT_EQ(cpu.totalCycles(), cycles);
        EXPECT_EQ(cpu.lastCycles(), 0);
        EXPECT_EQ(bus.writes, writes);
    }
}

TEST_F(CpuTest, FetchFromAnAddressWithoutCodeIsRefused) {
    bus.load(kCode, {0xA6, 0x42});  // LDA #$42
    bus.noFetch.set(kCode);
    regs().pc = kCode;
    regs().a = 0;
    EXPECT_EQ(cpu.step(), StepOutcome::IllegalAddress);
    EXPECT_EQ(regs().pc, kCode);
    EXPECT_EQ(regs().a, 0);
    EXPECT_EQ(cpu.lastCycles(), 0);
    EXPECT_EQ(cpu.totalCycles(), 0u);
    // Operands may come from anywhere; only the opcode fetch is checked.
    bus.noFetch.reset(kCode);
    bus.noFetch.set(kCode + 1);
    EXPECT_EQ(cpu.step(), StepOutcome::Executed);
    EXPECT_EQ(regs().a, 0x42);
}

TEST_F(CpuTest, NativeRoutinesUseTheStackAndTheClockOfTheCore) {
    regs().sp = 0x00FF;
    regs().pc = 0xFC00;
    cpu.push(0xB5);  // what a JSR to $FC00 from $00B2 leaves: PCL, then PCH
    cpu.push(0x00);
    EXPECT_EQ(regs().sp, 0x00FD);
    cpu.addCycles(100);
    cpu.returnFromSubroutine();
    EXPECT_EQ(regs().pc, 0x00B5);
    EXPECT_EQ(regs().sp, 0x00FF);
    EXPECT_EQ(cpu.totalCycles(), 104u);
    cpu.push(0x5A);
    EXPECT_EQ(cpu.pull(), 0x5A);
}

}  // namespace
}  // namespace cputest
