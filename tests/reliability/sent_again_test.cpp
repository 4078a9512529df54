// A session's range read or blank check whose answer came whole but failed its own check is
// sent once more, and says so on -v and to the trace; a second failure ends the run as the
// first would have, and an answer that is missing is never sent again. Each case changes the
// answers of a clean run's conversation by their place, and the run must end as the
// conversation's prediction says, with the resend lines the case names.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "link/line_observer.h"
#include "tests/reliability/conversation.h"
#include "tests/reliability/sweep_checks.h"

namespace tarvo::reliability {
namespace {

// What the line's observers were told was sent again.
struct SentAgainLog : LineObserver {
    void idleBeforeByte(std::chrono::nanoseconds) override {}
    void commandBegins(const std::string&) override {}
    void sentAgain(const std::string& what) override { lines.push_back(what); }
    std::vector<std::string> lines;
};

// A chip byte of the clean run, changed or lost: the `occurrence`th step (from 0) of `role`;
// `answersLater` 1 is the same byte of the answer to the request sent again, which comes
// right after the first answer.
struct ByteFault {
    Role role;
    int occurrence;
    int answersLater;
    std::uint8_t mask;  // 0: lost
};

struct ResendCase {
    const char* name;
    Operation operation;
    std::vector<ByteFault> faults;
    Outcome::Kind kind;
    std::vector<std::string> sentAgain;
};

void PrintTo(const ResendCase& c, std::ostream* out) {
    *out << c.name;
}

const Step& Nth(const Conversation& conversation, Role role, int occurrence) {
    for (const Step& step : conversation.steps) {
        if (step.role == role && occurrence-- == 0) {
            return step;
        }
    }
    ADD_FAILURE() << "no step " << RoleName(role);
    return conversation.steps.front();
}

// The chip bytes of the answer that `step` belongs to.
std::size_t AnswerSize(const Conversation& conversation, const Step& step) {
    const std::size_t at = conversation.indexOf(sim::Direction::ChipToHost, step.position);
    std::size_t first = at;
    while (conversation.steps[first - 1].direction == sim::Direction::ChipToHost) {
        --first;
    }
    std::size_t end = at;
    while (end < conversation.steps.size() &&
           conversation.steps[end].direction == sim::Direction::ChipToHost) {
        ++end;
    }
    return end - first;
}

// The -v lines about sending again.
std::vector<std::string> SentAgainLines(const testing::RecordingPanel& panel) {
    std::vector<std::string> lines;
    for (const std::string& line : panel.details) {
        if (line.find("sent again") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

class SentAgainTest : public ::testing::TestWithParam<ResendCase> {};

TEST_P(SentAgainTest, AWholeAnswerThatFailsItsCheckIsSentOnceMore) {
    const ResendCase& c = GetParam();
    const SweepConfig config{c.operation, sim::DeviceKind::JK3, false, true};
    testing::TempFolder folder;
    Conversation clean;
    {
        SweepBench bench(config, folder);
        ASSERT_EQ(bench.run(), RunResult::Success);
        clean = ReadConversation(bench.bench.target.trace(), config);
    }

    SweepBench sweep(config, folder);
    SentAgainLog log;
    sweep.bench.session.observers.push_back(&log);
    std::map<std::size_t, std::uint8_t> changed;  // chip position: mask
    const Step* lost = nullptr;
    for (const ByteFault& fault : c.faults) {
        const Step& step = Nth(clean, fault.role, fault.occurrence);
        const std::size_t position = step.position + fault.answersLater * AnswerSize(clean, step);
        if (fault.mask == 0) {
            sweep.bench.target.faults().dropByte(sim::Direction::ChipToHost, position);
            lost = &step;
        } else {
            sweep.bench.target.faults().corruptByte(sim::Direction::ChipToHost, position,
                                                    fault.mask);
            changed[position] = fault.mask;
        }
    }
    const Outcome expected =
        lost != nullptr
            ? Predict(clean, c.operation, sim::Direction::ChipToHost, lost->position,
                      Fault::Missing)
            : PredictChanged(clean, c.operation, [&](std::size_t position, std::uint8_t sent) {
                  const auto mask = changed.find(position);
                  return mask == changed.end() ? sent
                                               : static_cast<std::uint8_t>(sent ^ mask->second);
              });
    EXPECT_EQ(expected.kind, c.kind) << "the prediction";

    ExpectRunEndedAs(sweep, sweep.run(), expected);
    EXPECT_EQ(log.lines, c.sentAgain) << "the trace's resend entries";
    EXPECT_EQ(SentAgainLines(sweep.bench.panel), c.sentAgain) << "the -v lines";
}

// A byte after a failed answer says the chip is still answering, another request than the
// host made: the request is not sent into it, and the failure stands.
TEST(SentAgainDetailTest, NoResendWhileTheChipGoesOnAnswering) {
    using namespace std::chrono_literals;
    const SweepConfig config{Operation::Blank, sim::DeviceKind::JK3, false, true};
    testing::TempFolder folder;
    Conversation clean;
    {
        SweepBench bench(config, folder);
        ASSERT_EQ(bench.run(), RunResult::Success);
        clean = ReadConversation(bench.bench.target.trace(), config);
    }
    SweepBench sweep(config, folder);
    const Step& checkByte = Nth(clean, Role::BlankSum, 0);
    sweep.bench.target.faults().corruptByte(sim::Direction::ChipToHost, checkByte.position);
    sweep.bench.target.at(checkByte.arrival + 2ms,
                          [&] { sweep.bench.target.line().chipSend(0x5A); });
    Outcome expected;
    expected.kind = Outcome::CommunicationError;
    expected.routineStarted = true;
    SentAgainLog log;
    sweep.bench.session.observers.push_back(&log);
    ExpectRunEndedAs(sweep, sweep.run(), expected);
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    EXPECT_EQ(SentAgainLines(sweep.bench.panel),
              std::vector<std::string>{"Blank check $EC00..$FBFF: its check byte did not fit its "
                                       "address, not sent again: a byte came after the answer"});
}

const char* const kReadSent = "Read $EC20..$EC3F: its sum did not fit its bytes, sent again";
const char* const kBlankSent =
    "Blank check $EC00..$FBFF: its check byte did not fit its address, sent again";

// On a JK3 the read goes in blocks of 32 bytes from $EC00, and the blank check scans the
// flash at once, answering $FC00 (none there is not $FF) with the check byte $FC.
INSTANTIATE_TEST_SUITE_P(
    Answers, SentAgainTest,
    ::testing::Values(
        ResendCase{"ReadSumChanged",
                   Operation::Read,
                   {{Role::RangeSum, 1, 0, 0xFF}},
                   Outcome::Success,
                   {kReadSent}},
        ResendCase{"ReadDataByteChanged",
                   Operation::Read,
                   {{Role::RangeData, 40, 0, 0x01}},
                   Outcome::Success,
                   {kReadSent}},
        ResendCase{"ReadSumChangedInTheResentAnswerToo",
                   Operation::Read,
                   {{Role::RangeSum, 1, 0, 0xFF}, {Role::RangeSum, 1, 1, 0x01}},
                   Outcome::CommunicationError,
                   {kReadSent}},
        // A byte lost stays lost at its position after each power-on: in the last request it
        // falls past the end of the conversation opened again, in the first it meets the
        // request again.
        ResendCase{"ReadAnswerByteLostInTheLastRequest",
                   Operation::Read,
                   {{Role::RangeData, 4096 + 32 + 8, 0, 0}},
                   Outcome::Success,
                   {"Read $FFF0..$FFFF: its echo or answer did not come, sent again after a power "
                    "cycle"}},
        ResendCase{"ReadAnswerByteLostAgainAfterThePowerCycle",
                   Operation::Read,
                   {{Role::RangeData, 8, 0, 0}},
                   Outcome::NoResponse,
                   {"Read $EC00..$EC1F: its echo or answer did not come, sent again after a power "
                    "cycle"}},
        ResendCase{"BlankCheckByteChanged",
                   Operation::Blank,
                   {{Role::BlankSum, 0, 0, 0xFF}},
                   Outcome::Success,
                   {kBlankSent}},
        ResendCase{"BlankAddressOutsideTheRangeWithAFittingCheckByte",
                   Operation::Blank,
                   {{Role::BlankHigh, 0, 0, 0x01}, {Role::BlankSum, 0, 0, 0x01}},
                   Outcome::Success,
                   {"Blank check $EC00..$FBFF: it named $FD00, outside the range, sent again"}},
        ResendCase{"BlankCheckByteChangedInTheResentAnswerToo",
                   Operation::Blank,
                   {{Role::BlankSum, 0, 0, 0xFF}, {Role::BlankLow, 0, 1, 0x20}},
                   Outcome::CommunicationError,
                   {kBlankSent}},
        ResendCase{"BlankAnswerByteLostInTheLastScan",
                   Operation::Blank,
                   {{Role::BlankLow, 1, 0, 0}},
                   Outcome::Success,
                   {"Blank check $FFD0..$FFFF: its echo or answer did not come, sent again after a "
                    "power cycle"}},
        ResendCase{"BlankAnswerByteLostAgainAfterThePowerCycle",
                   Operation::Blank,
                   {{Role::BlankLow, 0, 0, 0}},
                   Outcome::NoResponse,
                   {"Blank check $EC00..$FBFF: its echo or answer did not come, sent again after a "
                    "power cycle"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::reliability
