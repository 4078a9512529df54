#include "sim/cpu08.h"

#include "sim/cpu08_instructions.h"

namespace sim {

Cpu08::Cpu08(Bus& bus) : bus_(bus) {}

void Cpu08::reset() {
    regs_.h = 0;
    regs_.sp = 0x00FF;
    regs_.ccr = ccr::kAlwaysSet | ccr::I;
    const std::uint8_t high = bus_.read(Ops::kResetVector);
    regs_.pc = static_cast<std::uint16_t>((high << 8) | bus_.read(Ops::kResetVector + 1));
    lastCycles_ = 0;
}

StepOutcome Cpu08::step() {
    lastCycles_ = 0;
    nextAccess_ = 0;
    const std::uint16_t at = regs_.pc;
    if (!bus_.canExecute(at)) {
        return StepOutcome::IllegalAddress;
    }
    std::uint8_t code = busRead(at);
    regs_.pc = static_cast<std::uint16_t>(at + 1);
    const Ops::Page* page = &Ops::kMain;
    if (code == Ops::kPrefix) {
        code = busRead(regs_.pc++);
        page = &Ops::kPrefixed;
    }
    const Ops::Opcode& opcode = (*page)[code];
    if (opcode.run == nullptr) {
        // Left pointing at the opcode, so whoever resets the chip can say where it happened.
        regs_.pc = at;
        return StepOutcome::IllegalOpcode;
    }
    return Ops::execute(*this, opcode);
}

// The stack grows down; SP points at the next free byte.
void Cpu08::push(std::uint8_t value) {
    busWrite(regs_.sp, value);
    --regs_.sp;
}

std::uint8_t Cpu08::pull() {
    ++regs_.sp;
    return busRead(regs_.sp);
}

void Cpu08::retractStep(const Registers& before) {
    regs_ = before;
    totalCycles_ -= static_cast<std::uint64_t>(lastCycles_);
    lastCycles_ = 0;
}

StepOutcome Cpu08::executeInherent(std::uint8_t opcode) {
    const Ops::Opcode& entry = Ops::kMain[opcode];
    lastCycles_ = 0;
    nextAccess_ = 0;
    if (entry.run == nullptr || opcode == Ops::kPrefix) {
        return StepOutcome::IllegalOpcode;
    }
    return Ops::execute(*this, entry);
}

void Cpu08::returnFromSubroutine() {
    Ops::rts(*this);
    totalCycles_ += Ops::kMain[Ops::kRts].cycles;
}

}  // namespace sim
