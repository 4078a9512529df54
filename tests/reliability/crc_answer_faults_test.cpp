// A session's verify compares CRCs on the chip and narrows a differing one down by halves to a
// block it reads byte by byte. A CRC answer the line changed leads that narrowing astray: into
// a half that matches, past the half that holds the real difference. Whatever CRC answer is
// changed, and however, the bytes decide: a chip that holds the file verifies, and one that
// differs in one byte is named at that byte.

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <optional>

#include "image/hex_text.h"
#include "tests/reliability/conversation.h"
#include "tests/reliability/sweep_checks.h"

namespace tarvo::reliability {
namespace {

using K = sim::DeviceKind;

struct CrcCase {
    Operation operation;
    K device;
    std::optional<std::uint16_t> differs;  // the one byte the chip holds otherwise
};

void PrintTo(const CrcCase& c, std::ostream* out) {
    *out << OperationName(c.operation) << sim::DeviceName(c.device);
    if (c.differs) {
        *out << " differing at $" << HexWordToStr4(*c.differs);
    }
}

// The sweep's set-up of the operation as a session's first, the chip then changed at the byte.
std::unique_ptr<SweepBench> Bench(const CrcCase& c, const testing::TempFolder& folder) {
    auto sweep =
        std::make_unique<SweepBench>(SweepConfig{c.operation, c.device, false, true}, folder);
    if (c.differs) {
        sim::Chip& chip = sweep->bench.target.chip();
        chip.setFlash(*c.differs, static_cast<std::uint8_t>(chip.flash(*c.differs) ^ 0x10));
    }
    return sweep;
}

// The clean run's conversation. A verify error powers off within the chip's reply, so the
// trace of one stops short of the reply's end: the walk's complaint about that alone is let go.
Conversation Labelled(const sim::Trace& trace, const SweepConfig& config, bool endsInAReply) {
    ::testing::TestPartResultArray complaints;
    Conversation conversation;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
            &complaints);
        conversation = ReadConversation(trace, config);
    }
    for (int i = 0; i < complaints.size(); ++i) {
        const std::string message = complaints.GetTestPartResult(i).message();
        const std::string shortReply = "the clean run's trace has no chip byte at entry " +
                                       std::to_string(trace.entries().size());
        if (!endsInAReply || complaints.size() != 1 || !message.ends_with(shortReply)) {
            ADD_FAILURE() << message;
        }
    }
    return conversation;
}

class CrcAnswerFaultTest : public ::testing::TestWithParam<CrcCase> {};

TEST_P(CrcAnswerFaultTest, AChangedCrcAnswerNeverDecidesTheVerify) {
    const CrcCase& c = GetParam();
    testing::TempFolder folder;
    Outcome expected;
    expected.routineStarted = true;
    if (c.differs) {
        expected.kind = Outcome::Mismatch;
        expected.address = *c.differs;
    }
    const SweepConfig config{c.operation, c.device, false, true};
    Conversation conversation;
    {
        auto clean = Bench(c, folder);
        const RunResult result = clean->run();
        ExpectReport(*clean, result, expected);
        ASSERT_FALSE(HasFailure()) << "the run without a fault must end as expected";
        conversation = Labelled(clean->bench.target.trace(), config, c.differs.has_value());
    }
    ASSERT_TRUE(std::any_of(conversation.steps.begin(), conversation.steps.end(),
                            [](const Step& step) { return step.role == Role::CrcLow; }))
        << "the verify asked the chip for no CRC";
    for (const Step& step : conversation.steps) {
        if (step.role != Role::CrcHigh && step.role != Role::CrcLow) {
            continue;
        }
        for (std::uint8_t mask : {std::uint8_t{0xFF}, std::uint8_t{0x01}}) {
            SCOPED_TRACE("chip byte " + std::to_string(step.position) + " " + RoleName(step.role) +
                         " ^ $" + HexByteToStr2(mask));
            auto sweep = Bench(c, folder);
            sweep->bench.target.faults().corruptByte(sim::Direction::ChipToHost, step.position,
                                                     mask);
            const RunResult result = sweep->run();
            ExpectReport(*sweep, result, expected);
            ExpectOneRunEnd(*sweep);
        }
    }
}

std::vector<CrcCase> CrcCases() {
    std::vector<CrcCase> cases;
    for (K device : {K::JK3, K::JK1}) {
        const std::uint16_t flashStart = device == K::JK1 ? 0xF600 : 0xEC00;
        // The first byte, where no narrowing goes astray, then bytes that each lie in a right
        // half: the last of the flash and of the vectors, and one inside the flash.
        for (std::optional<std::uint16_t> differs :
             {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{flashStart},
              std::optional<std::uint16_t>{0xF8A5}, std::optional<std::uint16_t>{0xFBFF},
              std::optional<std::uint16_t>{0xFFFF}}) {
            cases.push_back({Operation::VerifyBuffer, device, differs});
        }
    }
    // The file's 40-byte record narrows to its first 20 bytes; the byte lies in the other 20.
    cases.push_back({Operation::VerifyFile, K::JK3, std::nullopt});
    cases.push_back({Operation::VerifyFile, K::JK3, 0xED1E});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Chips, CrcAnswerFaultTest, ::testing::ValuesIn(CrcCases()),
                         [](const auto& info) {
                             const CrcCase& c = info.param;
                             return OperationName(c.operation) +
                                    std::string(sim::DeviceName(c.device)) +
                                    (c.differs ? "DiffersAt" + HexWordToStr4(*c.differs)
                                               : std::string("Equal"));
                         });

}  // namespace
}  // namespace tarvo::reliability
