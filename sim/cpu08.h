#pragma once
// A CPU08 core (the 68HC08's CPU): the whole instruction set with its addressing modes,
// condition codes and cycle counts. It knows nothing of the chip around it: memory goes
// through a Bus, and the chip decides what an illegal opcode or address does.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sim {

class Bus {
public:
    virtual ~Bus() = default;
    virtual std::uint8_t read(std::uint16_t address) = 0;
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;
    // Whether an opcode may be fetched from `address`; a fetch from anywhere else is an
    // illegal-address reset on the chip.
    virtual bool canExecute(std::uint16_t address) = 0;
};

namespace ccr {
inline constexpr std::uint8_t C = 0x01;
inline constexpr std::uint8_t Z = 0x02;
inline constexpr std::uint8_t N = 0x04;
inline constexpr std::uint8_t I = 0x08;
inline constexpr std::uint8_t H = 0x10;
inline constexpr std::uint8_t V = 0x80;
inline constexpr std::uint8_t kAlwaysSet = 0x60;  // bits 6 and 5 read as 1
}  // namespace ccr

struct Registers {
    std::uint8_t a = 0;
    std::uint8_t h = 0;
    std::uint8_t x = 0;
    std::uint8_t ccr = ccr::kAlwaysSet | ccr::I;
    std::uint16_t sp = 0x00FF;
    std::uint16_t pc = 0;

    std::uint16_t hx() const { return static_cast<std::uint16_t>((h << 8) | x); }
    void setHx(std::uint16_t value) {
        h = static_cast<std::uint8_t>(value >> 8);
        x = static_cast<std::uint8_t>(value);
    }
};

enum class StepOutcome {
    Executed,        // one instruction ran; lastCycles() says how long it took
    IllegalOpcode,   // the opcode at PC is not a CPU08 opcode; nothing changed but PC's fetch
    IllegalAddress,  // PC lies where no code can be fetched
    Stopped,         // STOP ran: the CPU waits for an interrupt or reset
    Waiting,         // WAIT ran: likewise
    // SWI ran: PCL, PCH, X, A and CCR are stacked, I is set and PC holds the SWI vector.
    // Whoever owns that vector takes over (on these chips in monitor mode, the ROM monitor).
    SoftwareInterrupt,
};

// What the opcode map says of one opcode: its cycle count and what it does to the condition
// codes, V H I N Z C in that order: a letter means set from the result, '0' or '1' forced, '-'
// untouched, 'U' undefined.
struct OpcodeFacts {
    int cycles = 0;
    std::string_view flags;
};

class Cpu08 {
public:
    explicit Cpu08(Bus& bus);

    // H = 0, SP = $00FF, I set, PC loaded from the vector at $FFFE:$FFFF.
    void reset();
    // Executes one instruction at PC.
    StepOutcome step();
    int lastCycles() const { return lastCycles_; }
    std::uint64_t totalCycles() const { return totalCycles_; }
    // During a bus access of step(): the cycle of the instruction it happens in. Each access
    // takes one cycle, in the order the instruction makes them: the opcode fetch (the $9E
    // prefix first, where there is one) at cycle 0, then its operand bytes, data reads, writes
    // and stack accesses; cycles the instruction has beyond its accesses are internal and come
    // after them. totalCycles() is the instruction's first cycle until step() returns.
    int accessCycle() const { return accessCycle_; }
    // Takes back the instruction step() has just run, for a bus that could not answer one of
    // its reads yet (it refused every write after that read): the registers as they were before
    // it, and its cycles uncounted.
    void retractStep(const Registers& before);

    Registers& regs() { return regs_; }
    const Registers& regs() const { return regs_; }

    // For natively implemented ROM routines and the monitor, which run "inside" the CPU.
    void push(std::uint8_t value);
    std::uint8_t pull();
    // Does what RTS does (pull PCH then PCL), counting its 4 cycles.
    void returnFromSubroutine();
    // Runs one inherent opcode (SWI, RTI, PSHH, PULH: one that takes no operand bytes) as if it
    // had been fetched, for the monitor, whose own code is not run on the core: the stacking
    // and the cycles are the core's. PC is not moved past an opcode.
    StepOutcome executeInherent(std::uint8_t opcode);
    // Adds cycles spent outside instructions (a native ROM routine's own work).
    void addCycles(std::uint64_t cycles) { totalCycles_ += cycles; }

    // The opcode map's facts for a one-byte opcode, or one behind the $9E prefix; nullopt for
    // an opcode the CPU08 does not have.
    static std::optional<OpcodeFacts> facts(std::uint8_t opcode);
    static std::optional<OpcodeFacts> prefixedFacts(std::uint8_t opcode);

private:
    Bus& bus_;
    Registers regs_{};
    int lastCycles_ = 0;
    std::uint64_t totalCycles_ = 0;
    int accessCycle_ = 0;
    int nextAccess_ = 0;

    std::uint8_t busRead(std::uint16_t address) {
        accessCycle_ = nextAccess_++;
        return bus_.read(address);
    }
    void busWrite(std::uint16_t address, std::uint8_t value) {
        accessCycle_ = nextAccess_++;
        bus_.write(address, value);
    }

    // The instruction handlers and their dispatch tables (cpu08_instructions.h).
    struct Ops;
};

}  // namespace sim
