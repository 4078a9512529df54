// Results and condition codes of the CPU08's arithmetic, logic, shifts and rotates, the
// 16-bit index operations, MUL, DIV, DAA and NSA, case by case from the reference manual's
// rules.

#include "tests/cpu/cpu_fixture.h"

namespace cputest {
namespace {

using sim::ccr::C;
using sim::ccr::H;
using sim::ccr::I;
using sim::ccr::kAlwaysSet;
using sim::ccr::N;
using sim::ccr::V;
using sim::ccr::Z;

struct AccumulatorCase {
    const char* name;
    std::vector<std::uint8_t> code;
    std::uint8_t a;
    std::uint8_t flagsIn;  // besides the two bits that always read 1
    std::uint8_t aOut;
    std::uint8_t flagsOut;
};

void PrintTo(const AccumulatorCase& c, std::ostream* out) {
    *out << c.name;
}

class AccumulatorTest : public CpuTest, public ::testing::WithParamInterface<AccumulatorCase> {};

TEST_P(AccumulatorTest, GivesResultAndFlags) {
    const AccumulatorCase& c = GetParam();
    regs().a = c.a;
    regs().ccr = kAlwaysSet | c.flagsIn;
    runStraight(c.code);
    EXPECT_EQ(regs().a, c.aOut);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | c.flagsOut));
}

const AccumulatorCase kAddSubtract[] = {
    {"AddPlain", {0xAB, 0x34}, 0x12, 0, 0x46, 0},
    {"AddClearsStaleFlags", {0xAB, 0x02}, 0x01, V | H | N | Z | C, 0x03, 0},
    {"AddKeepsI", {0xAB, 0x01}, 0x01, I, 0x02, I},
    {"AddIgnoresCarryIn", {0xAB, 0x01}, 0x01, C, 0x02, 0},
    {"AddHalfCarryAndOverflow", {0xAB, 0x01}, 0x7F, 0, 0x80, V | H | N},
    {"AddHalfCarryIsOutOfBitThree", {0xAB, 0x08}, 0x08, 0, 0x10, H},
    {"AddCarryIntoBitThreeIsNoHalfCarry", {0xAB, 0x04}, 0x04, 0, 0x08, 0},
    {"AddCarryToZero", {0xAB, 0x01}, 0xFF, 0, 0x00, H | Z | C},
    {"AddNegativeOverflow", {0xAB, 0x80}, 0x80, 0, 0x00, V | Z | C},
    {"AdcAddsCarryWithHalfCarry", {0xA9, 0x01}, 0x0E, C, 0x10, H},
    {"AdcCarryInWraps", {0xA9, 0x00}, 0xFF, C, 0x00, H | Z | C},
    {"AdcCarryInOverflows", {0xA9, 0x00}, 0x7F, C, 0x80, V | H | N},
    {"SubPlain", {0xA0, 0x0F}, 0x35, 0, 0x26, 0},
    {"SubBorrow", {0xA0, 0x01}, 0x00, 0, 0xFF, N | C},
    {"SubOverflow", {0xA0, 0x01}, 0x80, 0, 0x7F, V},
    {"SubPositiveMinusNegative", {0xA0, 0xFF}, 0x7F, 0, 0x80, V | N | C},
    {"SubEqual", {0xA0, 0x42}, 0x42, 0, 0x00, Z},
    {"SubLeavesHalfCarryIgnoresCarry", {0xA0, 0x01}, 0x10, H | C, 0x0F, H},
    {"SbcBorrowInToZero", {0xA2, 0x0F}, 0x10, C, 0x00, Z},
    {"SbcBorrowInWraps", {0xA2, 0x00}, 0x00, C, 0xFF, N | C},
    {"SbcWithoutBorrowIn", {0xA2, 0x0F}, 0x10, 0, 0x01, 0},
    {"SbcBorrowInOverflows", {0xA2, 0x00}, 0x80, C, 0x7F, V},
    {"CmpKeepsA", {0xA1, 0x60}, 0x50, 0, 0x50, N | C},
    {"CmpEqual", {0xA1, 0x50}, 0x50, V | N | C, 0x50, Z},
};
INSTANTIATE_TEST_SUITE_P(AddSubtract, AccumulatorTest, ::testing::ValuesIn(kAddSubtract),
                         [](const auto& info) { return std::string(info.param.name); });

const AccumulatorCase kLogic[] = {
    {"AndClearsVKeepsC", {0xA4, 0x3C}, 0xF0, V | C, 0x30, C},
    {"AndToZero", {0xA4, 0x0F}, 0xF0, 0, 0x00, Z},
    {"OraNegative", {0xAA, 0x01}, 0x80, V, 0x81, N},
    {"EorToZero", {0xA8, 0x5A}, 0x5A, N, 0x00, Z},
    {"BitKeepsA", {0xA5, 0x80}, 0x80, 0, 0x80, N},
    {"BitZero", {0xA5, 0xF0}, 0x0F, C, 0x0F, Z | C},
    {"LdaNegativeClearsV", {0xA6, 0x80}, 0x00, V | Z, 0x80, N},
    {"LdaZero", {0xA6, 0x00}, 0x12, N, 0x00, Z},
};
INSTANTIATE_TEST_SUITE_P(Logic, AccumulatorTest, ::testing::ValuesIn(kLogic),
                         [](const auto& info) { return std::string(info.param.name); });

// The inherent A forms; the addressing test holds every other form to them.
const AccumulatorCase kUnary[] = {
    {"NegOne", {0x40}, 0x01, 0, 0xFF, N | C},
    {"NegZeroClearsCarry", {0x40}, 0x00, C, 0x00, Z},
    {"NegMostNegativeOverflows", {0x40}, 0x80, 0, 0x80, V | N | C},
    {"ComSetsCarryClearsV", {0x43}, 0x0F, V, 0xF0, N | C},
    {"ComToZero", {0x43}, 0xFF, 0, 0x00, Z | C},
    {"LsrOutOfBitZero", {0x44}, 0x01, 0, 0x00, V | Z | C},
    {"LsrClearsN", {0x44}, 0x80, N, 0x40, 0},
    {"AsrKeepsSign", {0x47}, 0x81, 0, 0xC0, N | C},
    {"AsrOverflowIsNXorC", {0x47}, 0x80, 0, 0xC0, V | N},
    {"LslOutOfBitSeven", {0x48}, 0x80, 0, 0x00, V | Z | C},
    {"LslIntoSign", {0x48}, 0x40, 0, 0x80, V | N},
    {"LslNegativeWithCarry", {0x48}, 0xC0, 0, 0x80, N | C},
    {"RolTakesCarryIn", {0x49}, 0x80, C, 0x01, V | C},
    {"RolWithoutCarry", {0x49}, 0x40, 0, 0x80, V | N},
    {"RorTakesCarryIn", {0x46}, 0x01, C, 0x80, N | C},
    {"RorWithoutCarry", {0x46}, 0x01, 0, 0x00, V | Z | C},
    {"IncOverflows", {0x4C}, 0x7F, 0, 0x80, V | N},
    {"IncWrapsKeepsCarry", {0x4C}, 0xFF, C, 0x00, Z | C},
    {"DecOverflows", {0x4A}, 0x80, 0, 0x7F, V},
    {"DecToZero", {0x4A}, 0x01, 0, 0x00, Z},
    {"DecWrapsKeepsCarry", {0x4A}, 0x00, C, 0xFF, N | C},
    {"TstClearsVKeepsC", {0x4D}, 0x80, V | C, 0x80, N | C},
    {"TstZero", {0x4D}, 0x00, N, 0x00, Z},
    {"ClrKeepsCarry", {0x4F}, 0x55, V | N | C, 0x00, Z | C},
    {"NsaSwapsNibblesOnly", {0x62}, 0x1E, V | C, 0xE1, V | C},
    {"TpaReadsBitsSixAndFive", {0x85}, 0x00, V | H | C, 0x60 | V | H | C, V | H | C},
};
INSTANTIATE_TEST_SUITE_P(Unary, AccumulatorTest, ::testing::ValuesIn(kUnary),
                         [](const auto& info) { return std::string(info.param.name); });

// DAA after adding two BCD bytes, one case per line of the manual's correction table.
const AccumulatorCase kDecimalAdjust[] = {
    {"NoCorrection", {0x72}, 0x45, 0, 0x45, 0},
    {"LowDigitOver9", {0x72}, 0x0C, 0, 0x12, 0},
    {"HalfCarry", {0x72}, 0x21, H, 0x27, H},
    {"HighDigitOver9", {0x72}, 0xA5, 0, 0x05, C},
    {"BothDigitsOver9", {0x72}, 0x9A, 0, 0x00, Z | C},
    {"HighOver9WithHalfCarry", {0x72}, 0xB2, H, 0x18, H | C},
    {"CarryIn", {0x72}, 0x12, C, 0x72, C},
    {"CarryInLowOver9", {0x72}, 0x2B, C, 0x91, N | C},
    {"CarryAndHalfCarryIn", {0x72}, 0x31, H | C, 0x97, H | N | C},
};
INSTANTIATE_TEST_SUITE_P(DecimalAdjust, AccumulatorTest, ::testing::ValuesIn(kDecimalAdjust),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CpuTest, CompareXSetsFlagsFromX) {
    regs().x = 0x10;
    regs().a = 0x99;
    regs().ccr = kAlwaysSet;
    runStraight({0xA3, 0x20});  // CPX #$20
    EXPECT_EQ(regs().x, 0x10);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | N | C));
}

TEST_F(CpuTest, MultiplyGivesXColonAAndClearsHalfCarryAndCarry) {
    struct Case {
        std::uint8_t x, a;
        std::uint16_t product;
    };
    for (const Case& c :
         {Case{0x12, 0x34, 0x03A8}, Case{0xFF, 0xFF, 0xFE01}, Case{0x00, 0x55, 0}}) {
        regs().x = c.x;
        regs().a = c.a;
        regs().ccr = kAlwaysSet | V | H | N | C;
        runStraight({0x42});
        EXPECT_EQ((regs().x << 8) | regs().a, c.product) << int{c.x} << " * " << int{c.a};
        EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | V | N));  // Z untouched too
    }
}

TEST_F(CpuTest, DivideGivesQuotientInAAndRemainderInH) {
    struct Case {
        const char* name;
        std::uint16_t dividend;  // H:A
        std::uint8_t divisor;    // X
        std::uint8_t quotient, remainder;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {"plain", 0x1234, 0x56, 0x36, 0x10, 0},
        {"zero quotient", 0x0005, 0x10, 0x00, 0x05, Z},
        {"largest quotient", 0x00FF, 0x01, 0xFF, 0x00, 0},
        {"quotient overflows", 0x1000, 0x10, 0x00, 0x10, C},  // A and H as they were
        {"zero divisor", 0x1234, 0x00, 0x34, 0x12, C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        regs().h = static_cast<std::uint8_t>(c.dividend >> 8);
        regs().a = static_cast<std::uint8_t>(c.dividend);
        regs().x = c.divisor;
        regs().ccr = kAlwaysSet | N | C;
        runStraight({0x52});
        EXPECT_EQ(regs().a, c.quotient);
        EXPECT_EQ(regs().h, c.remainder);
        EXPECT_EQ(regs().x, c.divisor);
        EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | N | c.flags));
    }
}

TEST_F(CpuTest, IndexRegisterLoadsStoresAndCompares) {
    regs().ccr = kAlwaysSet | V | Z;
    runStraight({0x45, 0x80, 0x00});  // LDHX #$8000
    EXPECT_EQ(regs().hx(), 0x8000);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | N));

    bus.load(0x0090, {0x00, 0x00});
    runStraight({0x55, 0x90});  // LDHX $90
    EXPECT_EQ(regs().hx(), 0x0000);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | Z));

    regs().setHx(0x12AB);
    runStraight({0x35, 0x8A});  // STHX $8A
    EXPECT_EQ(bus.word(0x008A), 0x12AB);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet));

    struct Compare {
        std::uint16_t hx, operand;
        std::uint8_t flags;
    };
    const Compare compares[] = {
        {0x1234, 0x1234, Z},         {0x1234, 0x1235, N | C}, {0x8000, 0x0001, V},
        {0x7FFF, 0xFFFF, V | N | C}, {0x0100, 0x00FF, 0},
    };
    for (const Compare& c : compares) {
        regs().setHx(c.hx);
        regs().ccr = kAlwaysSet;
        runStraight({0x65, static_cast<std::uint8_t>(c.operand >> 8),
                     static_cast<std::uint8_t>(c.operand)});  // CPHX #
        EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | c.flags)) << std::hex << c.hx;
        bus.load(0x00A0,
                 {static_cast<std::uint8_t>(c.operand >> 8), static_cast<std::uint8_t>(c.operand)});
        regs().ccr = kAlwaysSet;
        runStraight({0x75, 0xA0});  // CPHX $A0
        EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | c.flags)) << std::hex << c.hx;
        EXPECT_EQ(regs().hx(), c.hx);
    }
}

TEST_F(CpuTest, IndexAndStackAdditionsAreSixteenBitAndSignExtended) {
    regs().ccr = kAlwaysSet | Z | C;
    regs().setHx(0x00FF);
    runStraight({0xAF, 0x01});  // AIX #1 carries into H...
    EXPECT_EQ(regs().hx(), 0x0100);
    regs().setHx(0x0000);
    runStraight({0xAF, 0xFF});  // ...and #-1 borrows from it
    EXPECT_EQ(regs().hx(), 0xFFFF);

    regs().sp = 0x00FF;
    runStraight({0xA7, 0xFC});  // AIS #-4
    EXPECT_EQ(regs().sp, 0x00FB);
    runStraight({0xA7, 0x7F});  // AIS #127
    EXPECT_EQ(regs().sp, 0x017A);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | Z | C));

    regs().setHx(0x00FF);
    runStraight({0x5C});  // INCX stays within X
    EXPECT_EQ(regs().hx(), 0x0000);
    EXPECT_EQ(flagText(regs().ccr), flagText(kAlwaysSet | Z | C));
}

}  // namespace
}  // namespace cputest
