#pragma once
// The CPU08's instruction handlers, each operation written once and instantiated per
// addressing mode, and the two dispatch pages (one-byte opcodes and those behind $9E) that
// cpu08_opcode_table.cpp fills. Internal to the core.

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/cpu08.h"
#include "sim/cpu08_alu.h"

namespace sim {

struct Cpu08::Ops {
    using Handler = void (*)(Cpu08&);
    struct Opcode {
        Handler run = nullptr;  // nullptr: not a CPU08 opcode
        std::uint8_t cycles = 0;
        std::string_view flags;  // V H I N Z C, as OpcodeFacts says
        StepOutcome outcome = StepOutcome::Executed;
    };
    using Page = std::array<Opcode, 256>;

    static constexpr std::uint8_t kPrefix = 0x9E;
    static constexpr std::uint8_t kRts = 0x81;
    static constexpr std::uint8_t kSwi = 0x83;
    static constexpr std::uint16_t kSwiVector = 0xFFFC;
    static constexpr std::uint16_t kResetVector = 0xFFFE;
    static const Page kMain;
    static const Page kPrefixed;

    // Where an operand lives. A and X stand for the inherent register forms of the
    // read-modify-write instructions; IxPlus and Ix1Plus step H:X after the access.
    enum class Mode { Imm, Dir, Ext, Ix, Ix1, Ix2, Sp1, Sp2, IxPlus, Ix1Plus, A, X };

    // The branch conditions, named after the branch that tests them.
    // clang-format off
    enum class Cond { Always, Never, Hi, Ls, Cc, Cs, Ne, Eq, Hcc, Hcs, Pl, Mi, Mc, Ms, Il, Ih,
                      Ge, Lt, Gt, Le };
    // clang-format on

    // Runs an opcode whose bytes have been fetched and counts its cycles.
    static StepOutcome execute(Cpu08& c, const Opcode& opcode) {
        opcode.run(c);
        c.lastCycles_ = opcode.cycles;
        c.totalCycles_ += opcode.cycles;
        return opcode.outcome;
    }

    // --- bus access and operand fetch -------------------------------------------------------

    static std::uint8_t read(Cpu08& c, std::uint16_t address) { return c.busRead(address); }
    static void write(Cpu08& c, std::uint16_t address, std::uint8_t value) {
        c.busWrite(address, value);
    }
    static std::uint16_t readWord(Cpu08& c, std::uint16_t address) {
        const std::uint8_t high = read(c, address);
        return static_cast<std::uint16_t>((high << 8) | read(c, next(address)));
    }
    static std::uint8_t fetch(Cpu08& c) { return read(c, c.regs_.pc++); }
    static std::uint16_t fetchWord(Cpu08& c) {
        const std::uint8_t high = fetch(c);
        return static_cast<std::uint16_t>((high << 8) | fetch(c));
    }
    static std::uint16_t next(std::uint16_t address) {
        return static_cast<std::uint16_t>(address + 1);
    }
    static std::uint16_t offset(std::uint16_t base, unsigned by) {
        return static_cast<std::uint16_t>(base + by);
    }
    static void stepHx(Cpu08& c) { c.regs_.setHx(next(c.regs_.hx())); }
    static void branchIf(Cpu08& c, bool taken, std::uint8_t displacement) {
        if (taken) {
            c.regs_.pc =
                static_cast<std::uint16_t>(c.regs_.pc + static_cast<std::int8_t>(displacement));
        }
    }
    static void pushWord(Cpu08& c, std::uint16_t value) {
        c.push(static_cast<std::uint8_t>(value));
        c.push(static_cast<std::uint8_t>(value >> 8));
    }
    static std::uint16_t pullWord(Cpu08& c) {
        const std::uint8_t high = c.pull();
        return static_cast<std::uint16_t>((high << 8) | c.pull());
    }

    static constexpr bool postIncrements(Mode m) { return m == Mode::IxPlus || m == Mode::Ix1Plus; }

    // The effective address of a memory operand; fetches the operand bytes it needs.
    template <Mode M>
    static std::uint16_t address(Cpu08& c) {
        const Registers& r = c.regs_;
        if constexpr (M == Mode::Dir) {
            return fetch(c);
        } else if constexpr (M == Mode::Ext) {
            return fetchWord(c);
        } else if constexpr (M == Mode::Ix || M == Mode::IxPlus) {
            return r.hx();
        } else if constexpr (M == Mode::Ix1 || M == Mode::Ix1Plus) {
            return offset(r.hx(), fetch(c));
        } else if constexpr (M == Mode::Ix2) {
            return offset(r.hx(), fetchWord(c));
        } else if constexpr (M == Mode::Sp1) {
            return offset(r.sp, fetch(c));
        } else {
            static_assert(M == Mode::Sp2, "no memory operand in this mode");
            return offset(r.sp, fetchWord(c));
        }
    }

    template <Mode M>
    static std::uint8_t operand(Cpu08& c) {
        if constexpr (M == Mode::Imm) {
            return fetch(c);
        } else {
            return read(c, address<M>(c));
        }
    }

    // Applies `change` to the location (A, X or memory) and returns the new value.
    template <Mode M, typename Change>
    static std::uint8_t modify(Cpu08& c, Change change) {
        Registers& r = c.regs_;
        if constexpr (M == Mode::A) {
            return r.a = change(r, r.a);
        } else if constexpr (M == Mode::X) {
            return r.x = change(r, r.x);
        } else {
            const std::uint16_t at = address<M>(c);
            const std::uint8_t value = change(r, read(c, at));
            write(c, at, value);
            return value;
        }
    }

    static constexpr bool holds(Cond k, const Registers& r) {
        const bool cf = r.ccr & ccr::C, zf = r.ccr & ccr::Z, nf = r.ccr & ccr::N;
        const bool vf = r.ccr & ccr::V, hf = r.ccr & ccr::H, mask = r.ccr & ccr::I;
        // The monitor runs with IRQ at its test voltage, so the pin always reads high.
        const bool irqHigh = true;
        // clang-format off
        switch (k) {
            case Cond::Always: return true;
            case Cond::Never:  return false;
            case Cond::Hi:     return !(cf || zf);
            case Cond::Ls:     return cf || zf;
            case Cond::Cc:     return !cf;
            case Cond::Cs:     return cf;
            case Cond::Ne:     return !zf;
            case Cond::Eq:     return zf;
            case Cond::Hcc:    return !hf;
            case Cond::Hcs:    return hf;
            case Cond::Pl:     return !nf;
            case Cond::Mi:     return nf;
            case Cond::Mc:     return !mask;
            case Cond::Ms:     return mask;
            case Cond::Il:     return !irqHigh;
            case Cond::Ih:     return irqHigh;
            case Cond::Ge:     return nf == vf;
            case Cond::Lt:     return nf != vf;
            case Cond::Gt:     return !zf && nf == vf;
            case Cond::Le:     return zf || nf != vf;
        }
        // clang-format on
        return false;
    }

    // --- register/memory: A or X with an operand ---------------------------------------------

    template <Mode M>
    static void sub(Cpu08& c) {
        c.regs_.a = alu::Subtract(c.regs_, c.regs_.a, operand<M>(c), false);
    }
    template <Mode M>
    static void sbc(Cpu08& c) {
        c.regs_.a = alu::Subtract(c.regs_, c.regs_.a, operand<M>(c), alu::Carry(c.regs_));
    }
    template <Mode M>
    static void cmp(Cpu08& c) {
        alu::Subtract(c.regs_, c.regs_.a, operand<M>(c), false);
    }
    template <Mode M>
    static void cpx(Cpu08& c) {
        alu::Subtract(c.regs_, c.regs_.x, operand<M>(c), false);
    }
    template <Mode M>
    static void add(Cpu08& c) {
        c.regs_.a = alu::Add(c.regs_, c.regs_.a, operand<M>(c), false);
    }
    template <Mode M>
    static void adc(Cpu08& c) {
        c.regs_.a = alu::Add(c.regs_, c.regs_.a, operand<M>(c), alu::Carry(c.regs_));
    }
    template <Mode M>
    static void and_(Cpu08& c) {
        c.regs_.a = alu::Moved(c.regs_, c.regs_.a & operand<M>(c));
    }
    template <Mode M>
    static void ora(Cpu08& c) {
        c.regs_.a = alu::Moved(c.regs_, c.regs_.a | operand<M>(c));
    }
    template <Mode M>
    static void eor(Cpu08& c) {
        c.regs_.a = alu::Moved(c.regs_, c.regs_.a ^ operand<M>(c));
    }
    template <Mode M>
    static void bit(Cpu08& c) {
        alu::Moved(c.regs_, c.regs_.a & operand<M>(c));
    }
    template <Mode M>
    static void lda(Cpu08& c) {
        c.regs_.a = alu::Moved(c.regs_, operand<M>(c));
    }
    template <Mode M>
    static void ldx(Cpu08& c) {
        c.regs_.x = alu::Moved(c.regs_, operand<M>(c));
    }
    template <Mode M>
    static void sta(Cpu08& c) {
        write(c, address<M>(c), alu::Moved(c.regs_, c.regs_.a));
    }
    template <Mode M>
    static void stx(Cpu08& c) {
        write(c, address<M>(c), alu::Moved(c.regs_, c.regs_.x));
    }
    template <Mode M>
    static void jmp(Cpu08& c) {
        c.regs_.pc = address<M>(c);
    }
    template <Mode M>
    static void jsr(Cpu08& c) {
        const std::uint16_t target = address<M>(c);
        pushWord(c, c.regs_.pc);
        c.regs_.pc = target;
    }

    // --- read-modify-write -------------------------------------------------------------------

    template <Mode M>
    static void neg(Cpu08& c) {
        modify<M>(c, alu::Neg);
    }
    template <Mode M>
    static void com(Cpu08& c) {
        modify<M>(c, alu::Com);
    }
    template <Mode M>
    static void lsr(Cpu08& c) {
        modify<M>(c, alu::Lsr);
    }
    template <Mode M>
    static void ror(Cpu08& c) {
        modify<M>(c, alu::Ror);
    }
    template <Mode M>
    static void asr(Cpu08& c) {
        modify<M>(c, alu::Asr);
    }
    template <Mode M>
    static void lsl(Cpu08& c) {
        modify<M>(c, alu::Lsl);
    }
    template <Mode M>
    static void rol(Cpu08& c) {
        modify<M>(c, alu::Rol);
    }
    template <Mode M>
    static void dec(Cpu08& c) {
        modify<M>(c, alu::Dec);
    }
    template <Mode M>
    static void inc(Cpu08& c) {
        modify<M>(c, alu::Inc);
    }
    template <Mode M>
    static void tst(Cpu08& c) {
        Registers& r = c.regs_;
        if constexpr (M == Mode::A) {
            alu::Moved(r, r.a);
        } else if constexpr (M == Mode::X) {
            alu::Moved(r, r.x);
        } else {
            alu::Moved(r, operand<M>(c));
        }
    }
    // CLR writes without reading first (it takes a cycle less than the others).
    template <Mode M>
    static void clr(Cpu08& c) {
        Registers& r = c.regs_;
        if constexpr (M == Mode::A) {
            r.a = alu::Clr(r, r.a);
        } else if constexpr (M == Mode::X) {
            r.x = alu::Clr(r, r.x);
        } else {
            write(c, address<M>(c), alu::Clr(r, 0));
        }
    }

    // --- compare/decrement and branch, moves --------------------------------------------------

    template <Mode M>
    static void cbeq(Cpu08& c) {
        const std::uint8_t value = operand<M>(c);
        if constexpr (postIncrements(M)) {
            stepHx(c);
        }
        branchIf(c, value == c.regs_.a, fetch(c));
    }
    static void cbeqx(Cpu08& c) {
        const std::uint8_t value = fetch(c);
        branchIf(c, value == c.regs_.x, fetch(c));
    }
    template <Mode M>
    static void dbnz(Cpu08& c) {
        const std::uint8_t value = modify<M>(
            c, [](Registers&, std::uint8_t v) { return static_cast<std::uint8_t>(v - 1); });
        branchIf(c, value != 0, fetch(c));
    }
    template <Mode From, Mode To>
    static void mov(Cpu08& c) {
        const std::uint8_t value = alu::Moved(c.regs_, operand<From>(c));
        write(c, address<To>(c), value);
        if constexpr (postIncrements(From) || postIncrements(To)) {
            stepHx(c);
        }
    }

    // --- branches and bit manipulation -------------------------------------------------------

    template <Cond K>
    static void branch(Cpu08& c) {
        branchIf(c, holds(K, c.regs_), fetch(c));
    }
    static void bsr(Cpu08& c) {
        const std::uint8_t displacement = fetch(c);
        pushWord(c, c.regs_.pc);
        branchIf(c, true, displacement);
    }
    template <int Bit, bool WhenSet>
    static void brBit(Cpu08& c) {
        const bool set = operand<Mode::Dir>(c) & (1u << Bit);
        alu::AssignFlags(c.regs_, ccr::C, set ? ccr::C : 0);
        branchIf(c, set == WhenSet, fetch(c));
    }
    template <int Bit, bool Set>
    static void changeBit(Cpu08& c) {
        const std::uint16_t at = address<Mode::Dir>(c);
        const std::uint8_t old = read(c, at);
        write(c, at, static_cast<std::uint8_t>(Set ? old | (1u << Bit) : old & ~(1u << Bit)));
    }

    // --- 16-bit index register ---------------------------------------------------------------

    template <Mode M>
    static std::uint16_t wordOperand(Cpu08& c) {
        if constexpr (M == Mode::Imm) {
            return fetchWord(c);
        } else {
            return readWord(c, address<M>(c));
        }
    }
    template <Mode M>
    static void ldhx(Cpu08& c) {
        const std::uint16_t value = wordOperand<M>(c);
        c.regs_.setHx(value);
        alu::MovedWord(c.regs_, value);
    }
    static void sthx(Cpu08& c) {
        const std::uint16_t at = address<Mode::Dir>(c);
        write(c, at, c.regs_.h);
        write(c, next(at), c.regs_.x);
        alu::MovedWord(c.regs_, c.regs_.hx());
    }
    template <Mode M>
    static void cphx(Cpu08& c) {
        alu::CompareWord(c.regs_, c.regs_.hx(), wordOperand<M>(c));
    }
    static void aix(Cpu08& c) {
        const auto by = static_cast<std::int8_t>(fetch(c));
        c.regs_.setHx(static_cast<std::uint16_t>(c.regs_.hx() + by));
    }
    static void ais(Cpu08& c) {
        const auto by = static_cast<std::int8_t>(fetch(c));
        c.regs_.sp = static_cast<std::uint16_t>(c.regs_.sp + by);
    }
    // SP points at the next free byte, H:X at the last one pushed: hence the offset of one.
    static void txs(Cpu08& c) { c.regs_.sp = static_cast<std::uint16_t>(c.regs_.hx() - 1); }
    static void tsx(Cpu08& c) { c.regs_.setHx(next(c.regs_.sp)); }
    // Only the low byte, as on the 68HC05 whose code it is meant for.
    static void rsp(Cpu08& c) { c.regs_.sp = static_cast<std::uint16_t>(c.regs_.sp | 0x00FF); }

    // --- inherent ----------------------------------------------------------------------------

    static void mul(Cpu08& c) {
        Registers& r = c.regs_;
        const unsigned product = unsigned{r.x} * r.a;
        r.x = static_cast<std::uint8_t>(product >> 8);
        r.a = static_cast<std::uint8_t>(product);
        alu::AssignFlags(r, ccr::H | ccr::C, 0);
    }
    // A = H:A / X, H = remainder. A zero divisor or a quotient above $FF sets C; the manual
    // leaves A and H undefined then, and they keep their values here.
    static void div(Cpu08& c) {
        Registers& r = c.regs_;
        const unsigned dividend = (unsigned{r.h} << 8) | r.a;
        if (r.x == 0 || dividend / r.x > 0xFF) {
            alu::AssignFlags(r, ccr::C, ccr::C);
            return;
        }
        const unsigned quotient = dividend / r.x;
        r.h = static_cast<std::uint8_t>(dividend % r.x);
        r.a = static_cast<std::uint8_t>(quotient);
        alu::AssignFlags(r, ccr::Z | ccr::C, quotient == 0 ? ccr::Z : 0);
    }
    static void nsa(Cpu08& c) {
        c.regs_.a = static_cast<std::uint8_t>((c.regs_.a << 4) | (c.regs_.a >> 4));
    }
    static void daa(Cpu08& c) { c.regs_.a = alu::Daa(c.regs_, c.regs_.a); }
    static void tap(Cpu08& c) { c.regs_.ccr = c.regs_.a | ccr::kAlwaysSet; }
    static void tpa(Cpu08& c) { c.regs_.a = c.regs_.ccr | ccr::kAlwaysSet; }
    static void tax(Cpu08& c) { c.regs_.x = c.regs_.a; }
    static void txa(Cpu08& c) { c.regs_.a = c.regs_.x; }
    static void clrh(Cpu08& c) { c.regs_.h = alu::Clr(c.regs_, c.regs_.h); }
    template <std::uint8_t Flag, bool Set>
    static void setFlag(Cpu08& c) {
        alu::AssignFlags(c.regs_, Flag, Set ? Flag : 0);
    }
    static void nop(Cpu08&) {}
    // STOP and WAIT enable interrupts and halt; the step's outcome tells the chip which.
    static void halt(Cpu08& c) { alu::AssignFlags(c.regs_, ccr::I, 0); }

    // --- stack and subroutines ---------------------------------------------------------------

    template <std::uint8_t Registers::*R>
    static void push(Cpu08& c) {
        c.push(c.regs_.*R);
    }
    template <std::uint8_t Registers::*R>
    static void pull(Cpu08& c) {
        c.regs_.*R = c.pull();
    }
    static void rts(Cpu08& c) { c.regs_.pc = pullWord(c); }
    // SWI stacks PCL, PCH, X, A, CCR (not H), masks interrupts and takes the vector at $FFFC.
    static void swi(Cpu08& c) {
        Registers& r = c.regs_;
        pushWord(c, r.pc);
        c.push(r.x);
        c.push(r.a);
        c.push(r.ccr | ccr::kAlwaysSet);
        alu::AssignFlags(r, ccr::I, ccr::I);
        r.pc = readWord(c, kSwiVector);
    }
    static void rti(Cpu08& c) {
        Registers& r = c.regs_;
        r.ccr = c.pull() | ccr::kAlwaysSet;
        r.a = c.pull();
        r.x = c.pull();
        r.pc = pullWord(c);
    }
};

}  // namespace sim
