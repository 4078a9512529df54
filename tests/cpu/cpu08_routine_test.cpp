// A RAM routine shaped like the programmer's read routine, run on the core with the ROM entry
// points served natively by PC trap, as the chip serves them: its five-byte range request
// comes in, the range goes out with its sum, and it loops for the next request.

#include <deque>

#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

using sim::StepOutcome;

constexpr std::uint16_t kGetByte = 0xFC00;
constexpr std::uint16_t kReadRange = 0xFC03;
constexpr std::uint16_t kPutByte = 0xFED0;
constexpr std::uint16_t kStart = 0x00AC;

// clang-format off
const std::vector<std::uint8_t> kReadRoutine = {
    0x45, 0x00, 0x80,  // $AC LDHX #$0080
    0x6E, 0x05, 0x85,  // $AF MOV  #5,$85
    0xCD, 0xFC, 0x00,  // $B2 JSR  GETBYTE
    0xF7,              // $B5 STA  ,X
    0x5C,              // $B6 INCX
    0x3B, 0x85, 0xF8,  // $B7 DBNZ $85,$B2
    0x55, 0x83,        // $BA LDHX $83
    0x35, 0x8A,        // $BC STHX $8A
    0x55, 0x81,        // $BE LDHX $81
    0xB6, 0x80,        // $C0 LDA  $80
    0xCD, 0xFC, 0x03,  // $C2 JSR  RDVRRNG
    0xCD, 0xFE, 0xD0,  // $C5 JSR  PUTBYTE
    0x20, 0xE2,        // $C8 BRA  $AC
};
// clang-format on

class RoutineTest : public CpuTest {
protected:
    std::deque<std::uint8_t> received;
    std::vector<std::uint8_t> sent;

    // Steps the core until the routine is back at its start, serving the ROM calls.
    void runOneRequest() {
        regs().pc = kStart;
        for (int guard = 0; guard < 10000; ++guard) {
            const std::uint16_t pc = regs().pc;
            if (pc == kGetByte) {
                ASSERT_FALSE(received.empty()) << "the routine asked for more than was sent";
                regs().a = received.front();
                received.pop_front();
                cpu.returnFromSubroutine();
            } else if (pc == kReadRange) {
                std::uint8_t sum = regs().a;
                const std::uint16_t last = bus.word(0x008A);
                for (std::uint16_t at = regs().hx();; ++at) {
                    sent.push_back(bus.memory[at]);
                    sum = static_cast<std::uint8_t>(sum + bus.memory[at]);
                    if (at == last) {
                        break;
                    }
                }
                regs().a = sum;
                cpu.returnFromSubroutine();
            } else if (pc == kPutByte) {
                sent.push_back(regs().a);
                cpu.returnFromSubroutine();
            } else {
                ASSERT_EQ(cpu.step(), StepOutcome::Executed);
                if (regs().pc == kStart) {
                    return;
                }
            }
        }
        FAIL() << "the routine never came back to its start";
    }
};

TEST_F(RoutineTest, AnswersARangeRequestWithTheBytesAndTheirSum) {
    bus.load(kStart, kReadRoutine);
    bus.load(0xF600, {0x10, 0x20, 0x30, 0xF5});
    regs().sp = 0x00FF;
    received = {0x00, 0xF6, 0x00, 0xF6, 0x03};
    runOneRequest();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xF5, 0x55}));
    EXPECT_EQ(regs().sp, 0x00FF);
    EXPECT_EQ(bus.memory[0x0085], 0x00);  // the receive counter ran down

    sent.clear();
    received = {0x00, 0xF6, 0x02, 0xF6, 0x02};
    runOneRequest();
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{0x30, 0x30}));
}

}  // namespace
}  // namespace cputest
