// The connection check's Line speed step (diagnose --session) against the simulated chip: the
// speeds --line-speed lets it try, its failure (exit code 32) when the resident routine does not
// start or does not come back to 9600, and the operator's stop at each of its waits. Every run
// ends with the target unpowered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "diagnose/connection_check.h"
#include "tests/diagnose/simulated_port_facts.h"
#include "tests/link/sim_bench.h"
#include "tests/reliability/case_fork.h"
#include "tests/support/fake_port_enumerator.h"

namespace tarvo {
namespace {

using namespace std::chrono_literals;
using testing::SimBench;

std::optional<Diagnosis> CheckWithLineSpeeds(SimBench& bench,
                                             LineSpeedChoice choice = LineSpeedChoice::Auto()) {
    bench.session.lineSpeed = choice;
    return CheckConnection(bench.session, testing::kSimulatedPortFacts, true);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The moments of a clean run's step, read from the simulated line's record: where the
// resident routine's download begins, the server's $06 before the first byte at the fast speed,
// the monitor's break after it, and the way back's $06, the check's last byte.
struct StepMoments {
    sim::Time poweredOn{};
    sim::Time download{};
    sim::Time serverAnswer{};
    sim::Time wayBackBreak{};
    sim::Time residentBack{};
    std::vector<sim::TraceEntry> entries;  // from the download on
    std::size_t run = 0;                   // the index there of the monitor's RUN
};

StepMoments CleanMoments() {
    SimBench bench;
    const std::optional<Diagnosis> diagnosis = CheckWithLineSpeeds(bench);
    EXPECT_TRUE(diagnosis && !diagnosis->failed());
    StepMoments moments;
    std::vector<sim::TraceEntry> all(bench.target.trace().entries().begin(),
                                     bench.target.trace().entries().end());
    // The reads are READs ($4A); the download begins with the monitor's first WRITE ($49).
    const auto read = std::find_if(all.begin(), all.end(), [](const sim::TraceEntry& e) {
        return e.direction == sim::Direction::HostToChip && e.byte == 0x4A;
    });
    const auto download = std::find_if(read, all.end(), [](const sim::TraceEntry& e) {
        return e.direction == sim::Direction::HostToChip && e.byte == 0x49;
    });
    const auto fast =
        std::find_if(download, all.end(), [](const sim::TraceEntry& e) { return e.onPin; });
    EXPECT_NE(fast, all.end());
    const auto answer = std::find_if(
        std::make_reverse_iterator(fast), all.rend(),
        [](const sim::TraceEntry& e) { return e.direction == sim::Direction::ChipToHost; });
    const auto wayBack = std::find_if(fast, all.end(), [](const sim::TraceEntry& e) {
        return e.direction == sim::Direction::ChipToHost && !e.onPin;
    });
    EXPECT_NE(wayBack, all.end());
    EXPECT_EQ(answer->byte, 0x06);
    EXPECT_EQ(wayBack->byte, 0x00);
    // The check's power-on: the latest before the download (the port's opening raised DTR too).
    for (const sim::PowerEvent& event : bench.target.trace().powerEvents()) {
        if (event.on && event.time < download->time) {
            moments.poweredOn = event.time;
        }
    }
    moments.download = download->time;
    moments.serverAnswer = answer->time;
    moments.wayBackBreak = wayBack->time;
    moments.residentBack = all.back().time;
    EXPECT_EQ(all.back().byte, 0x06);
    moments.entries.assign(download, all.end());
    moments.run = static_cast<std::size_t>(
        std::find_if(moments.entries.begin(), moments.entries.end(),
                     [](const sim::TraceEntry& e) {
                         return e.direction == sim::Direction::HostToChip && e.byte == 0x28;
                     }) -
        moments.entries.begin());
    return moments;
}

const StepMoments& Moments() {
    static const StepMoments moments = CleanMoments();
    return moments;
}

// A chip that falls silent at each of these moments: the check fails in its Line speed step
// with code 32 and says which exchange went wrong, the steps before it passed.
TEST(LineSpeedCheck, ARoutineThatDoesNotStartOrComeBackFailsWithItsOwnCode) {
    const StepMoments& moments = Moments();
    const std::string atNinetySixHundred =
        "the exchange at 9600 baud around the test at 57600 (the server's load, or the way back "
        "to the resident routine) went wrong: see the trace";
    struct Case {
        const char* name;
        sim::Time silentFrom;
        std::string text;
    };
    const Case cases[] = {
        {"the resident routine's download", moments.download,
         "the resident routine did not start: see the trace"},
        {"the server's $06 at 9600", moments.serverAnswer, atNinetySixHundred},
        {"the monitor's break on the way back", moments.wayBackBreak, atNinetySixHundred},
        {"the resident part's $06 at the way back's end", moments.residentBack, atNinetySixHundred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBench bench;
        bench.target.faults().silenceChipAfter(c.silentFrom - moments.poweredOn);
        const std::optional<Diagnosis> diagnosis = CheckWithLineSpeeds(bench);
        ASSERT_TRUE(diagnosis.has_value());
        EXPECT_EQ(static_cast<int>(diagnosis->code()), 32);
        const DiagnosisStep& step = diagnosis->steps.back();
        EXPECT_EQ(step.title, "Line speed");
        EXPECT_EQ(step.verdict, Verdict::Failed);
        EXPECT_EQ(step.text, c.text);
        for (std::size_t i = 0; i + 1 < diagnosis->steps.size(); ++i) {
            EXPECT_EQ(diagnosis->steps[i].verdict, Verdict::Passed) << diagnosis->steps[i].title;
        }
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
    }
}

// tarvo-cli's exit status and words for the same failure, the break of the way back lost.
TEST(LineSpeedCheck, TarvoCliExitsWith32AndSaysWhatWentWrong) {
    const StepMoments& moments = Moments();
    // Inside the server's silence before the break: nothing else of the chip's is due then.
    const auto silentAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
        moments.wayBackBreak - moments.poweredOn - 50ms);
    std::ostringstream out;
    std::ostringstream err;
    const int code =
        RunCliProgram({"--port", "sim", "--device", "JK3", "--session", "--sim-fault",
                       "silent-after=" + std::to_string(silentAfter.count()), "diagnose"},
                      out, err, testing::FakePortEnumerator());
    EXPECT_EQ(code, 32) << out.str() << err.str();
    EXPECT_NE(out.str().find("[FAILED] Line speed\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("=> the exchange at 9600 baud around the test at 57600"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("(exit code 32)"), std::string::npos) << out.str();
}

// --line-speed is the highest speed the step tries; it steps down from there as auto does from
// 57600, and at 9600 it tries none and says so.
TEST(LineSpeedCheck, TriesFromTheChosenSpeedDown) {
    struct Case {
        LineSpeedChoice choice;
        int clockPercent;
        std::vector<std::string> measured;
        std::string text;
    };
    const std::string right =
        " baud: the handshake and 16 pings came back right, a block's first byte went unanswered";
    const Case cases[] = {
        {LineSpeedChoice::Auto(), 0, {"57600" + right}, "the board holds 57600 baud"},
        {LineSpeedChoice::Fixed(38400), 0, {"38400" + right}, "the board holds 38400 baud"},
        {LineSpeedChoice::Fixed(19200), 0, {"19200" + right}, "the board holds 19200 baud"},
        // A clock 5 % slow misreads the handshake at 57600: the step goes on down from the speed
        // chosen.
        {LineSpeedChoice::Fixed(57600),
         -5,
         {"57600 baud: no answer to the handshake", "38400" + right},
         "the board holds 38400 baud"},
        // 6 % slow fails at 19200 too: 9600 only, still a pass.
        {LineSpeedChoice::Fixed(19200),
         -6,
         {"19200 baud: no answer to the handshake"},
         "the board holds 9600 baud only: jobs with --session run at 9600 (--line-speed auto "
         "keeps it by itself); a chip clock a few percent off is the likely cause"},
        {LineSpeedChoice::Fixed(9600),
         0,
         {},
         "the resident routine runs; 57600, 38400 and 19200 baud not tried: the line speed is "
         "9600 (--line-speed 9600, or --no-verify)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LineSpeedChoiceText(c.choice) + ", clock " + std::to_string(c.clockPercent));
        SimBench bench;
        bench.target.faults().offsetChipClock(c.clockPercent);
        const std::optional<Diagnosis> diagnosis = CheckWithLineSpeeds(bench, c.choice);
        ASSERT_TRUE(diagnosis.has_value());
        EXPECT_EQ(diagnosis->code(), DiagnosisCode::Passed);
        const DiagnosisStep& step = diagnosis->steps.back();
        EXPECT_EQ(step.title, "Line speed");
        EXPECT_EQ(Joined(step.measured), Joined(c.measured));
        EXPECT_EQ(step.text, c.text);
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
    }
}

// tarvo-cli passes --line-speed on to the step; at 9600 no speed changes on the line.
TEST(LineSpeedCheck, TarvoCliPassesItsLineSpeedOn) {
    for (const char* speed : {"38400", "9600"}) {
        SCOPED_TRACE(speed);
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCliProgram(
            {"--port", "sim", "--device", "JK3", "--session", "--line-speed", speed, "diagnose"},
            out, err, testing::FakePortEnumerator());
        EXPECT_EQ(code, 0) << out.str() << err.str();
        EXPECT_EQ(out.str().find("57600 baud"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(std::string(speed) == "9600" ? "not tried"
                                                              : "the board holds 38400 baud"),
                  std::string::npos)
            << out.str();
    }
}

// The operator's stop at each wait of the step, from the download on: a click while the host
// waits for a frame on the wire (an echo, an answer, the break), and every 20 ms of each quiet
// span (an answer's time-out, the quiet before the break, the monitor's idle time). Answered Yes
// the check ends stopped in the Line speed step with the target unpowered; No, it ends as the clean
// one did. TARVO_FULL_SWEEP=1 tries every frame; otherwise every frame from the monitor's RUN
// on and each eighth of the download's, whose waits are those of every job's download.
//
// Every click lies after the check's power waits and first steps, so each case is forked from
// one clean check just before its click (case_fork.h) rather than run again from power-on.
TEST(LineSpeedCheck, AStopAtEachWaitEndsUnpoweredWithTheStopsReport) {
    const StepMoments& moments = Moments();
    SimBench cleanBench;
    const std::optional<Diagnosis> clean = CheckWithLineSpeeds(cleanBench);
    ASSERT_TRUE(clean.has_value());
    const char* sweep = std::getenv("TARVO_FULL_SWEEP");
    const bool full = sweep != nullptr && std::string(sweep) == "1";

    std::vector<sim::Time> clicks;
    const std::vector<sim::TraceEntry>& entries = moments.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (full || i >= moments.run || i % 8 == 0) {
            clicks.push_back(entries[i].time + 50us);  // on the wire: 173 us at 57600
        }
        // A quiet span may hold several waits: an answer's 100 ms, the 40 ms quiet of the
        // stray bytes, then the break, in the server's 214 ms of silence.
        if (i + 1 < entries.size() && entries[i + 1].time - entries[i].time > 3ms) {
            for (sim::Time at = entries[i].time + 2ms; at < entries[i + 1].time; at += 20ms) {
                clicks.push_back(at);
            }
        }
    }
    // Each fork schedules the next, so the clicks must come in the clean check's order.
    ASSERT_TRUE(std::is_sorted(clicks.begin(), clicks.end()));
    const auto describe = [](sim::Time click, bool yes) {
        return std::to_string(click.count()) + " ns, " + (yes ? "Yes" : "No");
    };
    const auto judge = [&](SimBench& bench, const std::optional<Diagnosis>& diagnosis, bool yes) {
        ASSERT_TRUE(diagnosis.has_value());
        EXPECT_EQ(bench.panel.questions.size(), 1u);
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
        const DiagnosisStep& step = diagnosis->steps.back();
        if (yes) {
            EXPECT_EQ(diagnosis->code(), DiagnosisCode::Stopped);
            EXPECT_EQ(step.title, "Line speed");
            EXPECT_EQ(step.text, "stopped by the operator");
        } else {
            ASSERT_EQ(diagnosis->steps.size(), clean->steps.size());
            EXPECT_EQ(diagnosis->code(), DiagnosisCode::Passed);
            EXPECT_EQ(step.text, clean->steps.back().text);
            EXPECT_EQ(Joined(step.measured), Joined(clean->steps.back().measured));
        }
    };

    int stopped = 0;
    reliability::CaseFork fork;
    bool caseYes = false;
    SimBench bench;
    std::function<void(std::size_t)> splitAt = [&](std::size_t k) {
        if (k == clicks.size()) {
            return;
        }
        const sim::Time click = clicks[k];
        bench.target.scheduler().at(click - 1ns, [&, k, click] {
            for (bool yes : {true, false}) {
                if (::testing::Test::HasFailure()) {
                    return;  // one case's failures say enough
                }
                if (fork.split(describe(click, yes))) {
                    bench.panel.answerNext({yes});
                    bench.clickPowerOffAt(click);
                    caseYes = yes;
                    return;
                }
                stopped += yes;
            }
            splitAt(k + 1);
        });
    };
    splitAt(0);
    const std::optional<Diagnosis> diagnosis = CheckWithLineSpeeds(bench);
    if (fork.inCopy()) {
        judge(bench, diagnosis, caseYes);
        fork.finish();
    }
    // The check the cases were forked from met no click and is the clean one.
    ASSERT_TRUE(diagnosis.has_value());
    EXPECT_TRUE(bench.panel.questions.empty());
    EXPECT_EQ(diagnosis->code(), DiagnosisCode::Passed);
    EXPECT_EQ(Joined(diagnosis->steps.back().measured), Joined(clean->steps.back().measured));
    EXPECT_TRUE(bench.leftIdleAndUnpowered());
    RecordProperty("stops_tried", stopped);
    EXPECT_GT(stopped, 100);
}

}  // namespace
}  // namespace tarvo
