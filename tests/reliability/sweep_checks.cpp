#include "tests/reliability/sweep_checks.h"

#include <gtest/gtest.h>

#include "image/hex_text.h"

namespace tarvo::reliability {
namespace {

struct Report {
    RunResult result;
    std::string text;
    bool box;
};

Report ReportOf(const SweepConfig& config, const Outcome& outcome) {
    const OperationFacts& facts = FactsOf(config.operation);
    const std::string address = HexWordToStr4(outcome.address);
    switch (outcome.kind) {
        case Outcome::Success:
            return {RunResult::Success, facts.successStatus, false};
        case Outcome::NoResponse:
            return {RunResult::NoResponse, "Device Not Response", true};
        case Outcome::CommunicationError:
            return {RunResult::CommunicationError, "Communication Error!", true};
        case Outcome::SecurityRefused:
            return {RunResult::SecurityRefused, facts.refusedText ? facts.refusedText : "", true};
        case Outcome::Mismatch:
            if (config.operation == Operation::Blank) {
                return {RunResult::NotBlank, "Device Not Blank Address : $" + address, true};
            }
            return {RunResult::VerifyMismatch, "Verify Error Address : $" + address, true};
        case Outcome::ProgramError:
            return {RunResult::ProgramError, "Program Error Address : $" + address, true};
        case Outcome::UserStopped:
            return {RunResult::UserStopped, "User Stop Command Abort....", false};
    }
    return {RunResult::Ignored, "", true};
}

// The first address where two images differ, for a readable failure.
template <typename Bytes>
std::string FirstDifference(const Bytes& actual, const Bytes& expected) {
    for (std::size_t a = 0; a < actual.size(); ++a) {
        if (actual[a] != expected[a]) {
            return "first difference at $" + HexWordToStr4(static_cast<std::uint16_t>(a)) + ": " +
                   HexByteToStr2(actual[a]) + " instead of " + HexByteToStr2(expected[a]);
        }
    }
    return "no difference";
}

void ExpectReadLeft(SweepBench& sweep, const Outcome& outcome) {
    const ProgramState& state = sweep.bench.state;
    const testing::RecordingPanel& panel = sweep.bench.panel;
    const auto& image = state.Image.bytes();
    if (!outcome.routineStarted) {
        EXPECT_TRUE(image == sweep.imageBefore) << FirstDifference(image, sweep.imageBefore);
        EXPECT_EQ(state.FileLoaded, sweep.fileLoadedBefore);
        EXPECT_EQ(state.FileNameText, sweep.fileNameBefore);
        EXPECT_TRUE(panel.fileNameBoxes.empty());
        EXPECT_EQ(state.SecurityCode, sweep.codeBefore);
        EXPECT_EQ(panel.securityShows, 0);
        return;
    }
    // The ranges cleared, then every byte that came stored at its address.
    auto expected = sweep.imageBefore;
    ForEachRangeAddress(state.Device, [&](std::uint16_t address) { expected[address] = 0xFF; });
    for (const auto& [address, value] : outcome.received) {
        expected[address] = value;
    }
    EXPECT_TRUE(image == expected) << FirstDifference(image, expected);
    EXPECT_FALSE(state.FileLoaded);
    EXPECT_EQ(state.FileNameText, "");
    EXPECT_EQ(panel.fileNameBoxes, std::vector<std::string>{""});
    if (outcome.kind == Outcome::Success) {
        EXPECT_EQ(state.SecurityCode, kReadChipCode);
        EXPECT_EQ(panel.securityShows, 1);
        EXPECT_EQ(panel.shownCode, kReadChipCode);
        EXPECT_FALSE(panel.boxesEnabled);
    } else {
        EXPECT_EQ(state.SecurityCode, sweep.codeBefore);
        EXPECT_EQ(panel.securityShows, 0);
    }
}

// What Program may leave in the chip: each byte erased or holding what the source holds there.
void ExpectProgrammedFromSource(SweepBench& sweep, const Outcome& outcome) {
    std::array<std::uint8_t, 0x10000> source;
    source.fill(0xFF);
    if (FactsOf(sweep.config.operation).fromFile) {
        for (const auto& [address, value] : SweepFileBytes(sweep.config.device)) {
            source[address] = value;
        }
    } else {
        ForEachRangeAddress(sweep.bench.state.Device, [&](std::uint16_t address) {
            source[address] = sweep.imageBefore[address];
        });
    }
    const auto flash = sweep.chipFlash();
    if (outcome.kind == Outcome::Success) {
        EXPECT_TRUE(flash == source) << FirstDifference(flash, source);
        return;
    }
    bool strayByte = false;
    ForEachRangeAddress(sweep.bench.state.Device, [&](std::uint16_t address) {
        if (!strayByte && flash[address] != 0xFF && flash[address] != source[address]) {
            strayByte = true;
            ADD_FAILURE() << "the chip holds " << HexByteToStr2(flash[address]) << " at $"
                          << HexWordToStr4(address) << ", which the source does not";
        }
    });
}

}  // namespace

void ExpectReport(SweepBench& sweep, RunResult result, const Outcome& outcome) {
    const testing::RecordingPanel& panel = sweep.bench.panel;
    const Button button = FactsOf(sweep.config.operation).button;
    EXPECT_TRUE(panel.questions.empty() || outcome.kind == Outcome::UserStopped ||
                outcome.kind == Outcome::Success);
    const Report report = ReportOf(sweep.config, outcome);
    EXPECT_EQ(result, report.result);
    EXPECT_EQ(panel.lastStatus(), report.text);
    EXPECT_EQ(panel.errorTexts(),
              report.box ? std::vector<std::string>{report.text} : std::vector<std::string>{});
    EXPECT_EQ(panel.caption(button),
              outcome.kind == Outcome::Success ? CaptionColour::Lime : CaptionColour::Red);
}

void ExpectOneRunEnd(SweepBench& sweep) {
    EXPECT_EQ(sweep.bench.panel.locks, 1);
    EXPECT_EQ(sweep.bench.panel.unlocks, 1);
    EXPECT_FALSE(sweep.bench.target.line().dtr()) << "the target is still powered";
    EXPECT_FALSE(sweep.bench.target.chip().isPowered());
    EXPECT_FALSE(sweep.bench.state.Busy);
    EXPECT_FALSE(sweep.bench.state.StopRequested);
}

namespace {

// A session keeps its routine running after a success for the job's next operation; any
// failure powers off at once, as a run of its own does.
void ExpectSessionPowerLeft(const SweepBench& sweep, const Outcome& outcome) {
    if (sweep.config.session) {
        EXPECT_EQ(sweep.poweredAfterRun, outcome.kind == Outcome::Success)
            << "powered after the run: " << sweep.poweredAfterRun;
    }
}

}  // namespace

void ExpectStateLeft(SweepBench& sweep, const Outcome& outcome) {
    const ProgramState& state = sweep.bench.state;
    if (sweep.config.operation == Operation::Read) {
        ExpectReadLeft(sweep, outcome);
    } else {
        // The file sources read their file into the buffer again: the same bytes.
        EXPECT_TRUE(state.Image.bytes() == sweep.imageBefore)
            << FirstDifference(state.Image.bytes(), sweep.imageBefore);
        EXPECT_EQ(state.FileLoaded, sweep.fileLoadedBefore);
        EXPECT_EQ(state.FileNameText, sweep.fileNameBefore);
        EXPECT_EQ(state.SecurityCode, sweep.codeBefore);
    }
    if (FactsOf(sweep.config.operation).programs) {
        ExpectProgrammedFromSource(sweep, outcome);
    } else if (sweep.config.operation == Operation::Erase) {
        const auto flash = sweep.chipFlash();
        std::array<std::uint8_t, 0x10000> erased;
        erased.fill(0xFF);
        if (outcome.kind == Outcome::Success) {
            EXPECT_TRUE(flash == erased) << FirstDifference(flash, erased);
        } else {
            EXPECT_TRUE(flash == sweep.flashBefore || flash == erased)
                << FirstDifference(flash, sweep.flashBefore);
        }
    } else {
        const auto flash = sweep.chipFlash();
        EXPECT_TRUE(flash == sweep.flashBefore) << FirstDifference(flash, sweep.flashBefore);
    }
}

void ExpectRunEndedAs(SweepBench& sweep, RunResult result, const Outcome& outcome) {
    ExpectReport(sweep, result, outcome);
    ExpectOneRunEnd(sweep);
    ExpectSessionPowerLeft(sweep, outcome);
    ExpectStateLeft(sweep, outcome);
}

}  // namespace tarvo::reliability
