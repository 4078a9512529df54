// The cycle within an instruction at which the core makes each bus access: what a pin read or
// write is timed by on the chip. One cycle an access, in the order the instruction makes them,
// the opcode fetch at cycle 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/cpu08.h"
#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

// Remembers the cycle of every access to the port addresses $0001 and $0005.
class TimedBus final : public sim::Bus {
public:
    RamBus ram;
    const sim::Cpu08* cpu = nullptr;
    struct Access {
        std::uint16_t address;
        bool write;
        int cycle;
    };
    std::vector<Access> accesses;

    std::uint8_t read(std::uint16_t address) override {
        note(address, false);
        return ram.read(address);
    }
    void write(std::uint16_t address, std::uint8_t value) override {
        note(address, true);
        ram.write(address, value);
    }
    bool canExecute(std::uint16_t address) override { return ram.canExecute(address); }

private:
    void note(std::uint16_t address, bool write) {
        if (address == 0x0001 || address == 0x0005) {
            accesses.push_back({address, write, cpu->accessCycle()});
        }
    }
};

TEST(Cpu08AccessCycle, APortAccessHappensAtItsPlaceAmongTheInstructionsAccesses) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> code;
        std::vector<TimedBus::Access> expected;
    };
    const Case cases[] = {
        {"STA $01", {0xB7, 0x01}, {{0x0001, true, 2}}},
        {"LDA $0001", {0xC6, 0x00, 0x01}, {{0x0001, false, 3}}},
        {"BSET 0,$05", {0x10, 0x05}, {{0x0005, false, 2}, {0x0005, true, 3}}},
        {"BRSET 0,$01,rel", {0x00, 0x01, 0x00}, {{0x0001, false, 2}}},
        {"MOV $01,$05", {0x4E, 0x01, 0x05}, {{0x0001, false, 2}, {0x0005, true, 4}}},
        {"LDA 1,X with H:X = 0", {0xE6, 0x01}, {{0x0001, false, 2}}},
        {"LDA 1,SP behind the prefix, SP = 0", {0x9E, 0xE6, 0x01}, {{0x0001, false, 3}}},
    };
    for (const Case& c : cases) {
        TimedBus bus;
        sim::Cpu08 cpu(bus);
        bus.cpu = &cpu;
        bus.ram.load(0xEC00, c.code);
        cpu.regs().pc = 0xEC00;
        cpu.regs().setHx(0x0000);
        cpu.regs().sp = 0x0000;
        ASSERT_EQ(cpu.step(), sim::StepOutcome::Executed) << c.what;
        ASSERT_EQ(bus.accesses.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(bus.accesses[i].address, c.expected[i].address) << c.what;
            EXPECT_EQ(bus.accesses[i].write, c.expected[i].write) << c.what;
            EXPECT_EQ(bus.accesses[i].cycle, c.expected[i].cycle) << c.what << ", access " << i;
        }
    }
}

}  // namespace
}  // namespace cputest
