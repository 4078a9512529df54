// The fast line's part of a --session job taken apart: every byte of the switch at 9600, the
// handshake, the probe, the blocks (each one burst, every byte faulted inside it) and their
// answers at the fast speed, the monitor's break and the way back, missing and corrupted on
// the host's side and the chip's, and the operator's stop at every one of their waits. Each
// job ends as the same job at 9600 does (the same texts, results, flash and file), at 9600 or
// at the fast speed, or with the failure the byte's role calls for; never a success over wrong
// flash, never with the target powered.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>

#include "link/resident_images.h"
#include "operations/run_end.h"
#include "routines/fast_line_57600_image.h"
#include "routines/fast_line_map.h"
#include "tests/reliability/case_fork.h"
#include "tests/reliability/fast_line_conversation.h"
#include "tests/reliability/fast_line_job.h"
#include "tests/reliability/same_trace.h"
#include "tests/reliability/sweep_log.h"
#include "tests/reliability/sweep_plan.h"

namespace tarvo::reliability {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUserStopText = "User Stop Command Abort....";
constexpr std::size_t kResidentPartBytes = fast_line_map::kImageEnd - fast_line_map::kUpperPart;

std::size_t RunIndex(JobRun run) {
    return run == JobRun::Program ? 0 : 1;
}

const char* FailureText(RunResult result) {
    switch (result) {
        case RunResult::NoResponse:
            return kDeviceNotResponseText;
        case RunResult::CommunicationError:
            return kCommunicationErrorText;
        default:
            break;
    }
    return "";
}

// The texts a failed run of this job may end with.
bool IsFailureText(const std::string& text) {
    return text == kDeviceNotResponseText || text == kCommunicationErrorText ||
           text.starts_with("Program Error Address : $") ||
           text.starts_with("Verify Error Address : $");
}

// Two flashes alike, or where they first differ.
::testing::AssertionResult SameFlash(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected) {
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i]) {
            char text[80];
            std::snprintf(text, sizeof text,
                          "the flash differs first at range index %zu: $%02X "
                          "instead of $%02X",
                          i, actual[i], expected[i]);
            return ::testing::AssertionFailure() << text;
        }
    }
    return actual.size() == expected.size() ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << "another size";
}

// What -v said, for a failing case.
std::string DetailsOf(const FastJobEnd& end) {
    std::string text = "-v said:";
    for (const std::string& line : end.details) {
        text += "\n  " + line;
    }
    return text;
}

// One case: scripted at `at` of the clean job (a fault or a click), then judged by its end.
struct FastCase {
    std::string what;
    sim::Time at;
    std::function<void(FastJobBench&)> script;
    std::function<void(FastJobBench&, const FastJobEnd&)> judge;
};

// The steps a sweep takes: in the sample, every step whose role differs from a neighbour's
// (the roles' edges, the blocks' last bytes) and a stride through the long runs of one role (a
// server's code, the way back's monitor bytes); with TARVO_FULL_SWEEP=1 every step.
bool Tried(const std::vector<FastStep>& steps, std::size_t index, const FastJobConfig& config,
           const SweepPlan& plan) {
    const FastStep& step = steps[index];
    if (config.switchOnly &&
        (step.role < FastRole::Handshake || step.role > FastRole::ProbeAnswer)) {
        return false;
    }
    if (plan.full()) {
        return true;
    }
    const auto group = [](FastRole role) {
        return role == FastRole::MonitorEcho ? FastRole::MonitorByte : role;
    };
    const auto edge = [&](std::size_t other) {
        return other >= steps.size() || group(steps[other].role) != group(step.role);
    };
    return edge(index - 1) || edge(index + 1) || edge(index + 2) || index < 2 || index % 7 == 0;
}

class FastLineSweepTest : public ::testing::TestWithParam<FastJobConfig> {
protected:
    void SetUp() override {
        const FastJobConfig config = GetParam();
        source_ = FastJobSource(config.device);
        addresses_ = FastJobAddresses(config.device);
        {
            FastJobBench slow(config.device, LineSpeedChoice::Fixed(kMonitorBaud), folder_);
            slow_ = slow.run();
            ASSERT_EQ(slow_.shown.size(), 2u);
            ASSERT_EQ(slow_.shown[1].result, RunResult::Success);
            ASSERT_TRUE(SameFlash(slow_.flash, source_));
        }
        FastJobBench clean(config.device, config.speed, folder_);
        clean_ = clean.run();
        ASSERT_EQ(clean_.shown, slow_.shown);
        ASSERT_TRUE(SameFlash(clean_.flash, slow_.flash));
        ASSERT_EQ(clean_.details,
                  std::vector<std::string>{"Line speed: 57600 baud kept for the "
                                           "program blocks (its handshake passed)"});
        steps_ = ReadFastConversation(clean.bench.target.trace(), FastLine57600Image, 57600);
        ASSERT_FALSE(steps_.empty());
        entries_ = clean.bench.target.trace().entries();
        power_ = clean.bench.target.trace().powerEvents();
    }

    // What every case must leave, whatever it ends with.
    void expectEveryEnd(const FastJobEnd& end) {
        EXPECT_TRUE(end.leftUnpowered) << "the target is still powered";
        EXPECT_TRUE(end.fileStateKept) << "the buffer or the file changed";
        for (std::size_t i = 0; i < end.shown.size(); ++i) {
            // A success keeps the routine running for the next run; a failure powers off.
            EXPECT_EQ(end.poweredAfter[i], end.shown[i].result == RunResult::Success) << i;
        }
        if (end.shown.size() == 2 && end.shown[1].result == RunResult::Success) {
            EXPECT_TRUE(SameFlash(end.flash, source_)) << "a success over wrong flash";
        }
    }

    // A failed run's flash: every byte erased or the file's.
    void expectFlashFromSource(const FastJobEnd& end) {
        for (std::size_t i = 0; i < end.flash.size(); ++i) {
            const std::uint8_t value = end.flash[i];
            if (value != 0xFF && value != source_[i]) {
                char text[64];
                std::snprintf(text, sizeof text, "$%02X at $%04X", value, addresses_[i]);
                ADD_FAILURE() << "the chip holds a byte the file does not: " << text;
                return;
            }
        }
    }

    // What -v says of the speed kept and the blocks sent again.
    void expectPath(const FastJobEnd& end, FastOutcome::Path path) {
        ASSERT_FALSE(end.details.empty());
        const std::string& speed = end.details.front();
        switch (path) {
            case FastOutcome::Kept:
                EXPECT_EQ(end.details, clean_.details);
                return;
            case FastOutcome::SteppedDown:
                // Auto tries 38,400 next, whose handshake passes; a chosen 57,600 keeps 9600.
                EXPECT_TRUE(speed.starts_with(GetParam().speed.automatic
                                                  ? "Line speed: 38400 baud kept for the program "
                                                    "blocks (57600 baud: "
                                                  : "Line speed: 9600 baud kept (57600 baud: "))
                    << speed;
                EXPECT_EQ(end.details.size(), 1u) << DetailsOf(end);
                return;
            case FastOutcome::SentAgain:
                EXPECT_EQ(speed, clean_.details.front());
                ASSERT_EQ(end.details.size(), 2u) << DetailsOf(end);
                EXPECT_TRUE(end.details[1].find(", sent again") != std::string::npos)
                    << end.details[1];
                return;
        }
    }

    void expectEndedAs(const FastJobEnd& end, const FastOutcome& outcome) {
        expectEveryEnd(end);
        switch (outcome.kind) {
            case FastOutcome::AsAtNinetySixHundred:
                EXPECT_EQ(end.shown, slow_.shown) << DetailsOf(end);
                EXPECT_TRUE(SameFlash(end.flash, slow_.flash));
                expectPath(end, outcome.path);
                return;
            case FastOutcome::Fails: {
                const std::size_t failed = RunIndex(outcome.run);
                ASSERT_EQ(end.shown.size(), failed + 1);
                for (std::size_t i = 0; i < failed; ++i) {
                    EXPECT_EQ(end.shown[i], slow_.shown[i]);
                }
                const RunShown& shown = end.shown[failed];
                EXPECT_EQ(shown.result, outcome.result) << DetailsOf(end);
                EXPECT_EQ(shown.errors, std::vector<std::string>{FailureText(outcome.result)});
                EXPECT_EQ(shown.statuses.back(), FailureText(outcome.result));
                expectFlashFromSource(end);
                return;
            }
            case FastOutcome::ReadableEnd:
                if (end.shown == slow_.shown) {
                    EXPECT_TRUE(SameFlash(end.flash, slow_.flash));
                    return;
                }
                ASSERT_FALSE(end.shown.empty());
                for (std::size_t i = 0; i + 1 < end.shown.size(); ++i) {
                    EXPECT_EQ(end.shown[i], slow_.shown[i]);
                }
                const RunShown& shown = end.shown.back();
                EXPECT_NE(shown.result, RunResult::Success);
                ASSERT_EQ(shown.errors.size(), 1u);
                EXPECT_TRUE(IsFailureText(shown.errors[0])) << shown.errors[0];
                EXPECT_EQ(shown.statuses.back(), shown.errors[0]);
                expectFlashFromSource(end);
                return;
        }
    }

    // A stop answered No: the job as `job` went, byte for byte and to the nanosecond.
    void expectStopAnsweredNo(FastJobBench& bench, const FastJobEnd& end, const FastJobEnd& job,
                              const std::vector<sim::TraceEntry>& entries,
                              const std::vector<sim::PowerEvent>& power) {
        EXPECT_EQ(end.questions, 1u);
        expectEveryEnd(end);
        EXPECT_EQ(end.shown, job.shown);
        EXPECT_EQ(end.details, job.details);
        EXPECT_TRUE(SameFlash(end.flash, job.flash));
        EXPECT_TRUE(SameTrace(bench.bench.target.trace().entries(), entries))
            << "the conversation changed";
        EXPECT_TRUE(SamePower(bench.bench.target.trace().powerEvents(), power));
    }

    // A stop answered Yes, met by run `stopped` of the job: the runs before it as at 9600.
    void expectStoppedIn(const FastJobEnd& end, std::size_t stopped) {
        EXPECT_EQ(end.questions, 1u);
        expectEveryEnd(end);
        ASSERT_EQ(end.shown.size(), stopped + 1);
        for (std::size_t i = 0; i < stopped; ++i) {
            EXPECT_EQ(end.shown[i], slow_.shown[i]);
        }
        EXPECT_EQ(end.shown[stopped].result, RunResult::UserStopped) << DetailsOf(end);
        EXPECT_EQ(end.shown[stopped].statuses.back(), kUserStopText);
        EXPECT_TRUE(end.shown[stopped].errors.empty());
        expectFlashFromSource(end);
    }

    // Runs every case forked from one run of the job just before its moment. Under
    // AddressSanitizer too, unlike the other sweeps: every case here comes after the job's
    // opening and power waits, whose replay costs more than a fork there (measured: the sample
    // took 3 min 58 s replayed, 2 min 6 s forked).
    // The job the cases are taken from: the clean one, or one with a fault of its own.
    struct Baseline {
        std::function<void(FastJobBench&)> script;  // before the job starts
        const FastJobEnd* end;
        const std::vector<sim::TraceEntry>* entries;
    };
    Baseline cleanJob() const {
        return {[](FastJobBench&) {}, &clean_, &entries_};
    }

    // `tried` counts the positions or waits the cases came from, `unit` names them.
    void runCases(const std::vector<FastCase>& unsorted, const char* sweep, std::size_t tried,
                  const char* unit) {
        runCases(unsorted, sweep, tried, unit, cleanJob());
    }
    void runCases(const std::vector<FastCase>& unsorted, const char* sweep, std::size_t tried,
                  const char* unit, const Baseline& baseline) {
        const FastJobConfig config = GetParam();
        std::vector<FastCase> cases = unsorted;
        // In the order of their moments, those of one moment together.
        std::stable_sort(cases.begin(), cases.end(),
                         [](const FastCase& a, const FastCase& b) { return a.at < b.at; });
        std::size_t failedCases = 0;
        CaseFork fork;
        const FastCase* inCopy = nullptr;
        FastJobBench bench(config.device, config.speed, folder_);
        baseline.script(bench);
        std::function<void(std::size_t)> splitFrom = [&](std::size_t k) {
            if (k == cases.size()) {
                return;
            }
            bench.bench.target.scheduler().at(cases[k].at, [&, k] {
                std::size_t next = k;
                for (; next < cases.size() && cases[next].at == cases[k].at; ++next) {
                    if (failedCases >= kFailedCasesShown) {
                        return;
                    }
                    const std::size_t before = FailuresSoFar();
                    if (fork.split(cases[next].what)) {
                        inCopy = &cases[next];
                        cases[next].script(bench);
                        return;
                    }
                    failedCases += FailuresSoFar() != before;
                }
                splitFrom(next);
            });
        };
        splitFrom(0);
        try {
            const FastJobEnd end = bench.run();
            if (fork.inCopy()) {
                inCopy->judge(bench, end);
                fork.finish();
            }
            EXPECT_EQ(end.shown, baseline.end->shown);
            EXPECT_EQ(end.details, baseline.end->details);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the job did not end: " << error.what();
            if (fork.inCopy()) {
                fork.finish();
            }
        }
        EXPECT_TRUE(SameTrace(bench.bench.target.trace().entries(), *baseline.entries))
            << "the job the cases were forked from was not the one they were taken from";
        std::cout << "[ " << sweep << " ] " << FastJobName(config) << " ("
                  << SweepPlan::FromEnvironment().name() << "): " << tried << " " << unit << ", "
                  << cases.size() << " runs" << std::endl;
    }

    testing::TempFolder folder_;
    std::vector<std::uint8_t> source_;
    std::vector<std::uint16_t> addresses_;
    FastJobEnd slow_;
    FastJobEnd clean_;
    std::vector<FastStep> steps_;
    std::vector<sim::TraceEntry> entries_;
    std::vector<sim::PowerEvent> power_;
};

std::string Describe(const FastStep& step, std::size_t index) {
    std::ostringstream text;
    text << "step " << index << ": "
         << (step.direction == sim::Direction::HostToChip ? "host" : "chip") << " byte "
         << step.position << " ($" << std::hex << std::uppercase << int(step.value) << std::dec
         << ", " << FastRoleName(step.role) << ")";
    return text.str();
}

TEST_P(FastLineSweepTest, EveryMissingOrCorruptedByteEndsAsAtNinetySixHundredOrItsFailure) {
    const SweepPlan plan = SweepPlan::FromEnvironment();
    std::vector<FastCase> cases;
    std::size_t tried = 0;
    for (std::size_t index = 0; index < steps_.size(); ++index) {
        if (!Tried(steps_, index, GetParam(), plan)) {
            continue;
        }
        ++tried;
        const FastStep step = steps_[index];
        for (FastFault fault : {FastFault::Missing, FastFault::Corrupted}) {
            const FastOutcome expected = PredictFast(steps_, index, fault);
            cases.push_back(
                {Describe(step, index) + (fault == FastFault::Missing ? " missing" : " corrupted"),
                 step.start - 1ns,
                 [step, fault](FastJobBench& bench) {
                     sim::Faults& faults = bench.bench.target.faults();
                     if (fault == FastFault::Missing) {
                         faults.dropByte(step.direction, step.position);
                     } else {
                         faults.corruptByte(step.direction, step.position);
                     }
                 },
                 [this, expected](FastJobBench&, const FastJobEnd& end) {
                     expectEndedAs(end, expected);
                 }});
        }
    }
    runCases(cases, "fast line fault sweep", tried, "positions");
}

// A byte of the handshake, the probe or a block that the chip reads otherwise on the pin while
// the host hears it as sent: no echo shows it, only the server's own checks. A handshake's or
// the probe's is a failed switch; a program block's is refused with $80, programmed nothing and
// sent again at once, and the job ends as at 9600.
TEST_P(FastLineSweepTest, EveryByteTheChipMisreadsOnThePinIsRefusedAndSentAgainOrFailsTheSwitch) {
    const SweepPlan plan = SweepPlan::FromEnvironment();
    std::vector<FastCase> cases;
    std::size_t tried = 0;
    for (std::size_t index = 0; index < steps_.size(); ++index) {
        const FastStep step = steps_[index];
        if (!ReadOnPin(step) || !Tried(steps_, index, GetParam(), plan)) {
            continue;
        }
        ++tried;
        const FastOutcome expected = PredictFast(steps_, index, FastFault::Misread);
        const std::uint8_t mask = MisreadMask(step);
        std::ostringstream what;
        what << Describe(step, index) << " misread ^ $" << std::hex << std::uppercase << int(mask);
        cases.push_back({what.str(), step.start - 1ns,
                         [step, mask](FastJobBench& bench) {
                             bench.bench.target.faults().misreadOnPin(step.position, mask);
                         },
                         [this, expected](FastJobBench&, const FastJobEnd& end) {
                             expectEndedAs(end, expected);
                         }});
    }
    runCases(cases, "fast line misread sweep", tried, "positions");
}

// The operator's click at `arrival - before` (while the host waits for the byte that arrives
// then) or due at `arrival` and met with the byte waiting; answered `yes`.
void ScheduleStop(FastJobBench& bench, sim::Time arrival, sim::Time before, bool withTheByte,
                  bool yes) {
    SimulatedTarget& target = bench.bench.target;
    Session& session = bench.bench.session;
    bench.answerNext(yes);
    if (!withTheByte) {
        target.at(arrival - before, [&session] { PowerOffClick(session); });
        return;
    }
    // Scheduled from inside the wait, the click falls due at the byte's arrival but after it:
    // the byte is waiting when the host meets it.
    target.scheduler().at(arrival - before, [&target, &session, arrival] {
        target.at(arrival, [&session] { PowerOffClick(session); });
    });
}

// Well inside the wait for a frame: half of it (at 57,600 a frame is 174 us), at most 100 us.
sim::Time BeforeArrival(sim::Time start, sim::Time arrival) {
    return std::min<sim::Time>(100us, (arrival - start) / 2);
}

TEST_P(FastLineSweepTest, AStopAtEveryWaitEndsAsAUserStopOrCompletesUnchanged) {
    const SweepPlan plan = SweepPlan::FromEnvironment();
    std::vector<FastCase> cases;
    std::size_t tried = 0;
    for (std::size_t index = 0; index < steps_.size(); ++index) {
        if (!Tried(steps_, index, GetParam(), plan)) {
            continue;
        }
        ++tried;
        const FastStep step = steps_[index];
        const sim::Time before = BeforeArrival(step.start, step.arrival);
        for (bool withTheByte : {false, true}) {
            for (bool yes : {true, false}) {
                cases.push_back(
                    {Describe(step, index) + (withTheByte ? ", with the byte" : ", while waiting") +
                         (yes ? ", Yes" : ", No"),
                     step.arrival - before - 1ns,
                     [step, before, withTheByte, yes](FastJobBench& bench) {
                         ScheduleStop(bench, step.arrival, before, withTheByte, yes);
                     },
                     [this, step, index, withTheByte, yes](FastJobBench& bench,
                                                           const FastJobEnd& end) {
                         if (!yes) {
                             expectStopAnsweredNo(bench, end, clean_, entries_, power_);
                             return;
                         }
                         // A click that falls due with the program run's last byte is met by
                         // the verify run's first wait: the program run waits no more.
                         const bool lastOfProgram =
                             withTheByte && step.run == JobRun::Program &&
                             (index + 1 == steps_.size() || steps_[index + 1].run != step.run);
                         expectStoppedIn(end, lastOfProgram ? 1 : RunIndex(step.run));
                     }});
            }
        }
    }
    runCases(cases, "fast line stop sweep ", tried, "waits");
}

// A failed handshake's way back (and with auto the next speed's switch) has waits of its own,
// which the clean job does not: the handshake's first answer corrupted, then the stop at every
// wait from it to the resident part's $06 that ends the way back (with auto, on to the answer
// to the next speed's probe), and once in the wait for stray bytes before the break. Yes ends the
// program run as a user stop; No, as the job with only the fault.
TEST_P(FastLineSweepTest, AStopDuringAFailedHandshakesWayBackEndsAsAUserStopOrAsWithoutIt) {
    const auto answer = std::find_if(steps_.begin(), steps_.end(), [](const FastStep& step) {
        return step.role == FastRole::HandshakeAnswer;
    });
    ASSERT_NE(answer, steps_.end());
    const auto fault = [position = answer->position](FastJobBench& bench) {
        bench.bench.target.faults().corruptByte(sim::Direction::ChipToHost, position);
    };
    FastJobEnd fellBack;
    std::vector<sim::TraceEntry> entries;
    std::vector<sim::PowerEvent> power;
    {
        FastJobBench bench(GetParam().device, GetParam().speed, folder_);
        fault(bench);
        fellBack = bench.run();
        entries = bench.bench.target.trace().entries();
        power = bench.bench.target.trace().powerEvents();
    }
    FastOutcome steppedDown;
    steppedDown.path = FastOutcome::SteppedDown;
    expectEndedAs(fellBack, steppedDown);

    // The waits: each frame after the answer up to the $06 after the break.
    std::vector<std::pair<sim::Time, sim::Time>> waits;  // a frame's start and arrival
    const sim::Time answered = answer->arrival;
    waits.push_back({answered, answered + 40ms});  // the host drops stray bytes for 40 ms
    bool broke = false;
    std::size_t backAt = 0;   // the waits up to the resident part's $06
    std::size_t hostRun = 0;  // host bytes in a row: the resident part's 46 end in its $06
    for (const sim::TraceEntry& entry : entries) {
        if (entry.time <= answer->start) {
            continue;
        }
        const sim::Time arrival = sim::ArrivalTime(entry);
        waits.push_back({entry.time, arrival});
        broke = broke || entry.isBreak;
        if (entry.direction == sim::Direction::HostToChip) {
            ++hostRun;
            continue;
        }
        if (broke && backAt == 0 && hostRun >= kResidentPartBytes &&
            entry.byte == resident_map::kAck) {
            backAt = waits.size();
            if (!GetParam().speed.automatic) {
                break;
            }
        }
        hostRun = 0;
        // With auto: the next speed's switch, up to its probe's answer.
        if (backAt > 0 && entry.onPin && entry.byte == fast_line_map::kProgrammed) {
            break;
        }
    }
    ASSERT_TRUE(broke);
    // The sample: the first waits, then at 57,600 those of the resident part and a stride
    // through the rest; with auto, whose way back is the same, a stride through the next
    // speed's switch and its handshake and probe whole.
    const bool full = SweepPlan::FromEnvironment().full();
    std::vector<FastCase> cases;
    std::size_t tried = 0;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        const bool residentPart = i + kResidentPartBytes + 2 > backAt && i <= backAt;
        const bool nextSwitch = i > backAt;  // with auto: its handshake and probe at the end
        const bool sampled = i <= 3 || (GetParam().speed.automatic
                                            ? nextSwitch && (i % 5 == 0 || i + 12 > waits.size())
                                            : residentPart || i % 5 == 0);
        if (!full && !sampled) {
            continue;
        }
        ++tried;
        const auto [start, arrival] = waits[i];
        const sim::Time before = BeforeArrival(start, arrival);
        for (bool withTheByte : {false, true}) {
            for (bool yes : {true, false}) {
                std::ostringstream what;
                what << "the way back's wait of " << (arrival.count() / 1000) << " us"
                     << (withTheByte ? ", with the byte" : ", while waiting")
                     << (yes ? ", Yes" : ", No");
                cases.push_back({what.str(), arrival - before - 1ns,
                                 [arrival, before, withTheByte, yes](FastJobBench& bench) {
                                     ScheduleStop(bench, arrival, before, withTheByte, yes);
                                 },
                                 [this, &fellBack, &entries, &power, yes](FastJobBench& bench,
                                                                          const FastJobEnd& end) {
                                     if (!yes) {
                                         expectStopAnsweredNo(bench, end, fellBack, entries, power);
                                         return;
                                     }
                                     expectStoppedIn(end, 0);
                                 }});
            }
        }
    }
    runCases(cases, "fast line way back's stops", tried, "waits", {fault, &fellBack, &entries});
}

INSTANTIATE_TEST_SUITE_P(FastLineJobs, FastLineSweepTest, ::testing::ValuesIn(AllFastJobConfigs()),
                         [](const auto& info) { return FastJobName(info.param); });

}  // namespace
}  // namespace tarvo::reliability
