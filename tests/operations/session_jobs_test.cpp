// Whole jobs in one power cycle (a --session job): each job runs twice on chips set up alike,
// once as runs of their own and once on the resident routine, and every operation must end
// with the same result, texts, captions and error boxes (less the power cycle's own status
// lines, which a session shows only when it powers on), leaving the same chip and buffer. The
// session powers the target on once, and again only where a run's failure or a failed
// security check calls for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "operations/run_frame.h"
#include "operations/security_select.h"
#include "resident/resident_host.h"
#include "tests/operations/operation_bench.h"
#include "tests/operations/run_shown.h"

namespace tarvo {
namespace {

using namespace testing;

constexpr SecurityBytes kSessionChipCode{0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};

// Records over a few places of the flash and the reset vector; `salt` changes the data.
std::vector<std::string> FileLines(std::uint16_t flashStart, int salt) {
    std::vector<std::string> lines{"S0030000FC"};
    for (unsigned offset : {0x000u, 0x020u, 0x100u, 0x3F0u}) {
        auto data = Pattern(static_cast<std::uint16_t>(flashStart + offset + salt), 32);
        lines.push_back(S1Line(static_cast<std::uint16_t>(flashStart + offset), data));
    }
    lines.push_back(S1Line(0xFFFE, {static_cast<std::uint8_t>(flashStart >> 8), 0x00}));
    lines.push_back("S9030000FC");
    return lines;
}

struct Files {
    std::string same;   // what the job programs
    std::string other;  // the same places, other data
};

enum class Op {
    Erase,
    Blank,
    ProgramFile,
    ProgramFileStopped,
    VerifyFile,
    VerifyOther,
    VerifyBuffer,
    Read
};

RunResult RunStep(OperationBench& bench, Op op, const Files& files) {
    switch (op) {
        case Op::Erase:
            return EraseDeviceClick(bench.session);
        case Op::Blank:
            return BlankDeviceClick(bench.session);
        case Op::ProgramFileStopped:
            bench.openFile(files.same);
            // The operator clicks Stop while the blocks go out and answers Yes.
            bench.panel.onStatus = [&bench](const std::string& text) {
                if (text.starts_with("Programming Device From File")) {
                    bench.clickPowerOffAt(bench.target.now() + std::chrono::milliseconds(30));
                }
            };
            bench.panel.answerNext({true});
            return ProgramDeviceClick(bench.session);
        case Op::ProgramFile:
            bench.openFile(files.same);
            return ProgramDeviceClick(bench.session);
        case Op::VerifyFile:
            bench.openFile(files.same);
            return VerifyDeviceClick(bench.session);
        case Op::VerifyOther:
            bench.openFile(files.other);
            return VerifyDeviceClick(bench.session);
        case Op::VerifyBuffer:
            bench.state.FileLoaded = false;
            return VerifyDeviceClick(bench.session);
        case Op::Read:
            return ReadDeviceClick(bench.session);
    }
    return RunResult::Success;
}

enum class ChipBefore { Blank, Programmed, ProgrammedSecured };

struct SessionJob {
    const char* name;
    ChipBefore chip;
    std::optional<SecurityBytes> typedCode;  // under "User Define"; the buffer's code otherwise
    std::vector<Op> ops;
    int sessionPowerOns;
};

void PrintTo(const SessionJob& job, std::ostream* out) {
    *out << job.name;
}

struct JobRun {
    JobRun(const SessionJob& job, bool resident) : bench(sim::DeviceKind::JK3) {
        if (resident) {
            bench.session.host = MakeResidentHost();
        }
        if (job.chip != ChipBefore::Blank) {
            bench.programChipWithPattern();
            if (job.chip == ChipBefore::ProgrammedSecured) {
                bench.target.chip().setSecurityBytes(kSessionChipCode);
            }
            // The buffer holds what the chip holds, its code included.
            for (unsigned a = 0; a <= 0xFFFF; ++a) {
                bench.state.Image[static_cast<std::uint16_t>(a)] =
                    bench.target.chip().flash(static_cast<std::uint16_t>(a));
            }
        }
        if (job.typedCode) {
            bench.state.UserSecurityCode = *job.typedCode;
            SelectSecurityClick(bench.session, SecurityOption::UserDefine);
        }
        bench.panel.forget();
        powerOnsBefore = powerOns();
    }

    // Since the job was set up.
    int jobPowerOns() { return powerOns() - powerOnsBefore; }

    int powerOns() {
        const auto& events = bench.target.trace().powerEvents();
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [](const auto& e) { return e.on; }));
    }

    OperationBench bench;
    int powerOnsBefore = 0;
};

class SessionJobTest : public ::testing::TestWithParam<SessionJob> {};

TEST_P(SessionJobTest, EndsEachOperationAsRunsOfTheirOwnDoInFewerPowerCycles) {
    const SessionJob& job = GetParam();
    TempFolder folder;
    const Files files{folder.write("same.s19", FileLines(0xEC00, 0)),
                      folder.write("other.s19", FileLines(0xEC00, 5))};
    JobRun own(job, false);
    JobRun session(job, true);
    for (std::size_t i = 0; i < job.ops.size(); ++i) {
        SCOPED_TRACE("operation " + std::to_string(i + 1));
        const RunResult ownResult = RunStep(own.bench, job.ops[i], files);
        const RunShown ownShown = Shown(own.bench.panel, ownResult, PowerCycleLines::LeftOut);
        EXPECT_TRUE(own.bench.leftIdleAndUnpowered());
        if (job.ops[i] == Op::ProgramFileStopped) {
            EXPECT_EQ(ownResult, RunResult::UserStopped);
        }
        const RunResult sessionResult = RunStep(session.bench, job.ops[i], files);
        EXPECT_EQ(Shown(session.bench.panel, sessionResult, PowerCycleLines::LeftOut), ownShown);
        // A success keeps the routine running for the next operation; a failure powers off.
        if (sessionResult == RunResult::Success) {
            EXPECT_TRUE(session.bench.target.chip().isPowered());
            EXPECT_FALSE(session.bench.state.Busy);
        } else {
            EXPECT_TRUE(session.bench.leftIdleAndUnpowered());
        }
        EXPECT_EQ(session.bench.panel.locks, 1);
        EXPECT_EQ(session.bench.panel.unlocks, 1);
        own.bench.panel.forget();
        session.bench.panel.forget();
        own.bench.panel.onStatus = nullptr;
        session.bench.panel.onStatus = nullptr;
    }
    EndResidentPowerCycle(session.bench.session);
    EXPECT_TRUE(session.bench.leftIdleAndUnpowered());

    EXPECT_EQ(session.jobPowerOns(), job.sessionPowerOns);
    EXPECT_EQ(own.jobPowerOns(), static_cast<int>(job.ops.size()));
    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        ASSERT_EQ(session.bench.target.chip().flash(address),
                  own.bench.target.chip().flash(address))
            << "chip at " << a;
        ASSERT_EQ(session.bench.state.Image[address], own.bench.state.Image[address])
            << "buffer at " << a;
    }
    EXPECT_EQ(session.bench.state.SecurityCode, own.bench.state.SecurityCode);
}

const SessionJob kJobs[] = {
    {"EraseBlankProgramVerifyRead",
     ChipBefore::Blank,
     {},
     {Op::Erase, Op::Blank, Op::ProgramFile, Op::VerifyFile, Op::Read},
     1},
    {"RightCodeVerifiesAndReads",
     ChipBefore::ProgrammedSecured,
     kSessionChipCode,
     {Op::VerifyBuffer, Op::Read, Op::VerifyBuffer},
     1},
    // Each refusal powers off, so each operation powers on again.
    {"WrongCodeIsRefusedEachTime",
     ChipBefore::ProgrammedSecured,
     SecurityBytes{1, 2, 3, 4, 5, 6, 7, 8},
     {Op::VerifyBuffer, Op::Read, Op::VerifyBuffer},
     3},
    // The erase opens the secured chip with the blank code, which fails: the blank check needs
    // the real flash and powers on again; the rest follows on that power-on.
    {"SecuredChipErasedThenChecked",
     ChipBefore::ProgrammedSecured,
     {},
     {Op::Erase, Op::Blank, Op::ProgramFile, Op::VerifyFile, Op::Read},
     2},
    {"ProgramOverASecuredChipIsRefused",
     ChipBefore::ProgrammedSecured,
     {},
     {Op::ProgramFile, Op::Blank, Op::Erase, Op::Blank},
     4},
    {"ProgrammedChipIsNotBlank",
     ChipBefore::Programmed,
     {},
     {Op::Blank, Op::Erase, Op::Blank, Op::VerifyBuffer},
     2},
    {"VerifyOfOtherDataFailsAfterProgram",
     ChipBefore::Blank,
     {},
     {Op::Erase, Op::ProgramFile, Op::VerifyOther, Op::VerifyFile, Op::Read},
     2},
    // A stop answered Yes powers off; the next operation starts with a power cycle.
    {"StopInTheMiddle",
     ChipBefore::Blank,
     {},
     {Op::Erase, Op::Blank, Op::ProgramFileStopped, Op::Blank, Op::Erase, Op::ProgramFile,
      Op::VerifyFile},
     2},
};

INSTANTIATE_TEST_SUITE_P(Jobs, SessionJobTest, ::testing::ValuesIn(kJobs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo
