#pragma once
// A CPU08 on 64 KiB of plain RAM, for the core's tests.

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/cpu08.h"

namespace cputest {

class RamBus final : public sim::Bus {
public:
    std::array<std::uint8_t, 0x10000> memory{};
    std::bitset<0x10000> noFetch;  // addresses an opcode must not be fetched from
    int writes = 0;

    std::uint8_t read(std::uint16_t address) override { return memory[address]; }
    void write(std::uint16_t address, std::uint8_t value) override {
        memory[address] = value;
        ++writes;
    }
    bool canExecute(std::uint16_t address) override { return !noFetch[address]; }

    void load(std::uint16_t at, const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t byte : bytes) {
            memory[at++] = byte;
        }
    }
    std::uint16_t word(std::uint16_t at) const {
        return static_cast<std::uint16_t>((memory[at] << 8) | memory[(at + 1) & 0xFFFF]);
    }
};

// "V11HINZC" with '-' for each clear bit: readable failure messages for condition codes.
inline std::string flagText(std::uint8_t ccr) {
    static const char kNames[] = "V11HINZC";
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        text += (ccr & (1 << bit)) ? kNames[7 - bit] : '-';
    }
    return text;
}

class CpuTest : public ::testing::Test {
protected:
    static constexpr std::uint16_t kCode = 0xEC00;

    RamBus bus;
    sim::Cpu08 cpu{bus};

    sim::Registers& regs() { return cpu.regs(); }

    // Places `code` at kCode and executes the one instruction there.
    sim::StepOutcome run(const std::vector<std::uint8_t>& code) {
        bus.load(kCode, code);
        regs().pc = kCode;
        return cpu.step();
    }
    // Runs `code` and checks that it was exactly one instruction and did not jump.
    void runStraight(const std::vector<std::uint8_t>& code) {
        ASSERT_EQ(run(code), sim::StepOutcome::Executed);
        ASSERT_EQ(regs().pc, kCode + code.size());
    }
};

}  // namespace cputest
