// A session's request to the resident routine that fails is sent once more, and says so on -v
// and to the trace: after quiet when its answer came whole but failed its own check, after a
// power cycle when its echo or its answer did not come. A second failure ends the run as the
// first would have, and so does one past the job's power cycles for resends. Each case loses or
// changes bytes of a clean run's conversation by their place, and the run must end as the
// conversation's prediction says, with the resend lines the case names and one power cycle
// more for each resend that takes one.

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

// A byte of the clean run, changed or lost: the `occurrence`th step (from 0) of `role`, or the
// step `stepsBefore` steps before it (a host byte of the request it answers); `answersLater` 1
// is the same chip byte of the answer to the request sent again, which comes right after the
// first answer.
struct ByteFault {
    Role role;
    int occurrence;
    int answersLater;
    std::uint8_t mask;  // 0: lost
    int stepsBefore = 0;
};

struct ResendCase {
    const char* name;
    Operation operation;
    std::vector<ByteFault> faults;
    Outcome::Kind kind;
    std::vector<std::string> sentAgain;
    // The power cycles the run makes more than the clean one.
    int morePowerCycles = 0;
    // The -v lines that say what was not sent again.
    std::vector<std::string> notSentAgain = {};
    // The faults strike once, as a line's noise does, and are gone by the power cycle: the run
    // must end as the undisturbed one. Otherwise they strike at their places after each
    // power-on, as the prediction has them.
    bool once = false;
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

// The -v lines that hold `text`.
std::vector<std::string> DetailsWith(const testing::RecordingPanel& panel, const char* text) {
    std::vector<std::string> lines;
    for (const std::string& line : panel.details) {
        if (line.find(text) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The -v lines about sending again.
std::vector<std::string> SentAgainLines(const testing::RecordingPanel& panel) {
    return DetailsWith(panel, "sent again");
}

int PowerOns(const sim::Trace& trace) {
    int count = 0;
    for (const sim::PowerEvent& event : trace.powerEvents()) {
        count += event.on;
    }
    return count;
}

class SentAgainTest : public ::testing::TestWithParam<ResendCase> {};

TEST_P(SentAgainTest, AFailedRequestIsSentOnceMoreAsItsFailureAllows) {
    const ResendCase& c = GetParam();
    const SweepConfig config{c.operation, sim::DeviceKind::JK3, false, true};
    testing::TempFolder folder;
    Conversation clean;
    int cleanPowerOns = 0;
    {
        SweepBench bench(config, folder);
        ASSERT_EQ(bench.run(), RunResult::Success);
        clean = ReadConversation(bench.bench.target.trace(), config);
        cleanPowerOns = PowerOns(bench.bench.target.trace());
    }

    SweepBench sweep(config, folder);
    SentAgainLog log;
    sweep.bench.session.observers.push_back(&log);
    std::map<std::size_t, std::uint8_t> changed;  // chip position: mask
    // A lost byte, or a host byte changed: the one fault of its case.
    const Step* single = nullptr;
    Fault singleFault = Fault::Missing;
    for (const ByteFault& fault : c.faults) {
        const Step& step = *(&Nth(clean, fault.role, fault.occurrence) - fault.stepsBefore);
        if (fault.mask == 0 || step.direction == sim::Direction::HostToChip) {
            ASSERT_EQ(fault.answersLater, 0) << "a fault of the first request only";
            if (fault.mask == 0) {
                sweep.bench.target.faults().dropByte(step.direction, step.position);
            } else {
                sweep.bench.target.faults().corruptByte(step.direction, step.position, fault.mask);
                singleFault = Fault::Corrupted;
            }
            single = &step;
        } else {
            const std::size_t position =
                step.position + fault.answersLater * AnswerSize(clean, step);
            sweep.bench.target.faults().corruptByte(sim::Direction::ChipToHost, position,
                                                    fault.mask);
            changed[position] = fault.mask;
        }
    }
    if (c.once) {
        // Long after the faulted byte, well before the byte time-out ends the wait for it.
        const sim::Time gone =
            Nth(clean, c.faults.front().role, c.faults.front().occurrence).arrival +
            std::chrono::milliseconds(500);
        sweep.bench.target.at(gone, [&] { sweep.bench.target.faults().clear(); });
    }
    const Outcome expected =
        c.once ? Completed(clean)
        : single != nullptr
            ? Predict(clean, c.operation, single->direction, single->position, singleFault)
            : PredictChanged(clean, c.operation, [&](std::size_t position, std::uint8_t sent) {
                  const auto mask = changed.find(position);
                  return mask == changed.end() ? sent
                                               : static_cast<std::uint8_t>(sent ^ mask->second);
              });
    EXPECT_EQ(expected.kind, c.kind) << (c.once ? "the case" : "the prediction");

    ExpectRunEndedAs(sweep, sweep.run(), expected);
    EXPECT_EQ(log.lines, c.sentAgain) << "the trace's resend entries";
    EXPECT_EQ(DetailsWith(sweep.bench.panel, ", sent again"), c.sentAgain) << "the -v lines";
    EXPECT_EQ(DetailsWith(sweep.bench.panel, ", not sent again"), c.notSentAgain);
    EXPECT_EQ(PowerOns(sweep.bench.target.trace()) - cleanPowerOns, c.morePowerCycles);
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

const std::string kLostPowerCycled =
    "its echo or answer did not come, sent again after a power cycle";
const std::string kBlankLoadLost = "Load of the blank check overlay: " + kLostPowerCycled;
const std::string kEraseLost = "Erase: " + kLostPowerCycled;
const std::string kFirstBlockLost = "Program block $EC00..$EC1F: " + kLostPowerCycled;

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
                    "cycle"},
                   1},
        ResendCase{"ReadAnswerByteLostAgainAfterThePowerCycle",
                   Operation::Read,
                   {{Role::RangeData, 8, 0, 0}},
                   Outcome::NoResponse,
                   {"Read $EC00..$EC1F: its echo or answer did not come, sent again after a power "
                    "cycle"},
                   1},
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
                    "power cycle"},
                   1},
        ResendCase{"BlankAnswerByteLostAgainAfterThePowerCycle",
                   Operation::Blank,
                   {{Role::BlankLow, 0, 0, 0}},
                   Outcome::NoResponse,
                   {"Blank check $EC00..$FBFF: its echo or answer did not come, sent again after a "
                    "power cycle"},
                   1},
        // Newly sent again: overlay loads, the erase and the program blocks at 9600.
        ResendCase{"OverlayLoadEchoLost",
                   Operation::Blank,
                   {{Role::OverlayAck, 0, 0, 0, 1}},
                   Outcome::Success,
                   {kBlankLoadLost},
                   1,
                   {},
                   true},
        ResendCase{"OverlayLoadAnswerLost",
                   Operation::Blank,
                   {{Role::OverlayAck, 0, 0, 0}},
                   Outcome::Success,
                   {kBlankLoadLost},
                   1,
                   {},
                   true},
        ResendCase{"OverlayLoadAnswerChanged",
                   Operation::Blank,
                   {{Role::OverlayAck, 0, 0, 0x01}},
                   Outcome::Success,
                   {"Load of the blank check overlay: its answer was $07, not $06, sent again"}},
        ResendCase{"OverlayLoadAnswerLostAgainAfterThePowerCycle",
                   Operation::Blank,
                   {{Role::OverlayAck, 0, 0, 0}},
                   Outcome::NoResponse,
                   {kBlankLoadLost},
                   1},
        ResendCase{"EraseEchoLost",
                   Operation::Erase,
                   {{Role::EraseAck, 0, 0, 0, 1}},
                   Outcome::Success,
                   {kEraseLost},
                   1,
                   {},
                   true},
        ResendCase{"EraseAnswerLost",
                   Operation::Erase,
                   {{Role::EraseAck, 0, 0, 0}},
                   Outcome::Success,
                   {kEraseLost},
                   1,
                   {},
                   true},
        ResendCase{"EraseAnswerChanged",
                   Operation::Erase,
                   {{Role::EraseAck, 0, 0, 0x10}},
                   Outcome::Success,
                   {"Erase: its answer was $16, not $06, sent again"}},
        ResendCase{"EraseAnswerLostAgainAfterThePowerCycle",
                   Operation::Erase,
                   {{Role::EraseAck, 0, 0, 0}},
                   Outcome::NoResponse,
                   {kEraseLost},
                   1},
        ResendCase{"ProgramBlockEchoLost",
                   Operation::ProgramBuffer,
                   {{Role::ProgramAck, 0, 0, 0, 1}},
                   Outcome::Success,
                   {kFirstBlockLost},
                   1,
                   {},
                   true},
        ResendCase{"ProgramBlockAnswerLost",
                   Operation::ProgramBuffer,
                   {{Role::ProgramAck, 0, 0, 0}},
                   Outcome::Success,
                   {kFirstBlockLost},
                   1,
                   {},
                   true},
        ResendCase{"ProgramBlockAnswerLostAgainAfterThePowerCycle",
                   Operation::ProgramBuffer,
                   {{Role::ProgramAck, 0, 0, 0}},
                   Outcome::NoResponse,
                   {kFirstBlockLost},
                   1},
        // The chip may have taken the changed byte and programmed it.
        ResendCase{"ProgramBlockEchoChangedIsNotSentAgain",
                   Operation::ProgramBuffer,
                   {{Role::ProgramAck, 0, 0, 0x01, 1}},
                   Outcome::CommunicationError,
                   {},
                   0,
                   {"Program block $EC00..$EC1F: its echo came back changed, not sent again: the "
                    "chip may have programmed what it heard"}},
        // A byte lost in the second request meets the request after it at the next power-on,
        // and so on: the job power-cycles three times, then the failure stands.
        ResendCase{
            "PowerCyclesForResendsEndAtThree",
            Operation::Read,
            {{Role::RangeData, 32 + 8, 0, 0}},
            Outcome::NoResponse,
            {"Read $EC20..$EC3F: " + kLostPowerCycled, "Read $EC40..$EC5F: " + kLostPowerCycled,
             "Read $EC60..$EC7F: " + kLostPowerCycled},
            3,
            {"Read $EC80..$EC9F: its echo or answer did not come, not sent again: this job "
             "has power-cycled the target 3 times to send requests again"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::reliability
