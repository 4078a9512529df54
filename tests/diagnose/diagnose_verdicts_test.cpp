// `tarvo-cli diagnose` against each simulated fault a diagnosis must tell apart: the step that
// fails, its text and the exit code; and a healthy chip, where every step passes with the
// monitor's own times.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "diagnose/echo_copies.h"
#include "tests/support/fake_port_enumerator.h"

namespace tarvo {
namespace {

struct JobRun {
    int exitCode;
    std::string out;
    std::string err;
};

JobRun Diagnose(std::vector<std::string> extra) {
    std::vector<std::string> args{"--port", "sim", "--device", "JK3"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("diagnose");
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCliProgram(args, out, err, testing::FakePortEnumerator());
    return {code, out.str(), err.str()};
}

struct VerdictCase {
    const char* name;
    std::vector<std::string> options;
    int exitCode;
    const char* failedStep;  // the title after "[FAILED] ", or "" when none fails
    std::string text;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class DiagnoseVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(DiagnoseVerdict, NamesTheFailingStepItsCauseAndItsExitCode) {
    const VerdictCase& c = GetParam();
    const JobRun run = Diagnose(c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    const std::string failed = std::string("[FAILED] ") + c.failedStep + "\n";
    if (*c.failedStep != '\0') {
        const std::size_t at = run.out.find(failed);
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_NE(run.out.find("=> " + c.text, at), std::string::npos) << run.out;
        // The check stopped there: nothing after the failing step.
        EXPECT_EQ(run.out.find("\n[", at + failed.size()), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("[FAILED]"), at) << "one failure, the first";
    } else {
        EXPECT_EQ(run.out.find("[FAILED]"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.text), std::string::npos) << run.out;
    }
    if (c.exitCode != 0) {
        EXPECT_NE(run.out.find("(exit code " + std::to_string(c.exitCode) + ")"), std::string::npos)
            << run.out;
    }
}

const char* const kFirstByte = "First security byte: the line's echo and the monitor's";

INSTANTIATE_TEST_SUITE_P(
    EachFault, DiagnoseVerdict,
    ::testing::Values(
        VerdictCase{"BrokenWire", {"--sim-fault", "no-wire"}, 21, kFirstByte, kNoEchoText},
        VerdictCase{"LineLoaded",
                    {"--sim-fault", "corrupt=host:0:10"},
                    22,
                    kFirstByte,
                    kLineEchoGarbledText},
        VerdictCase{"NeverPowered", {"--sim-fault", "no-power"}, 23, kFirstByte, kChipSilentText},
        VerdictCase{
            "HalfTheBaudRate", {"--sim-fault", "baud=4800"}, 24, kFirstByte, kWrongBaudText},
        // $FF at a faster clock reads right; a code with zeros shows it.
        VerdictCase{"DoubleTheBaudRateSeenOnACodeWithZeros",
                    {"--security", "clear", "--sim-security", "0000000000000000", "--sim-fault",
                     "baud=19200"},
                    24,
                    kFirstByte,
                    kWrongBaudText},
        VerdictCase{"MonitorEchoNoise",
                    {"--sim-fault", "corrupt=chip:0:80"},
                    25,
                    kFirstByte,
                    kMonitorEchoGarbledText},
        VerdictCase{"LaterByteLost",
                    {"--sim-fault", "drop=chip:3"},
                    23,
                    "Security bytes 2 to 8",
                    kChipSilentText},
        VerdictCase{"NoBreak",
                    {"--sim-fault", "silent-after-byte=8"},
                    27,
                    "Break",
                    "no break after the eighth security byte"},
        VerdictCase{"BreakSplit",
                    {"--sim-fault", "break=split"},
                    28,
                    "Break",
                    "the break arrives split into 2 bytes: the adapter mangles the break"},
        VerdictCase{"StrayByteAfterBreak",
                    {"--sim-fault", "break=stray:80"},
                    28,
                    "Break",
                    "the break is followed by 1 stray byte: the adapter mangles the break"},
        VerdictCase{"StatusLost",
                    {"--sim-fault", "drop=chip:12"},
                    29,
                    "Security status",
                    "the READ of $0080 went wrong"},
        VerdictCase{"CodeRefused",
                    {"--sim-fault", "security"},
                    30,
                    "Security status",
                    "the chip refused the security code (status $3F)"},
        VerdictCase{"FlashReadLost",
                    {"--sim-fault", "drop=chip:16"},
                    31,
                    "Reads",
                    "the READ of $EC00 went wrong"},
        VerdictCase{"SlowAdapterWarnsAndGoesOn",
                    {"--sim-fault", "latency=16"},
                    26,
                    "",
                    "[warning] Round trip\n"},
        VerdictCase{"Healthy", {}, 0, "", "Connection check: every step passed"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

TEST(DiagnoseHealthyChip, ReportsEveryStepPassedWithTheMonitorsMeasuredTimes) {
    const JobRun run = Diagnose({});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const char* step : {"Port", "Power cycle", kFirstByte, "Round trip",
                             "Security bytes 2 to 8", "Break", "Security status", "Reads"}) {
        EXPECT_NE(run.out.find(std::string("[passed] ") + step + "\n"), std::string::npos)
            << step << "\n"
            << run.out;
    }
    // The line's echo as the frame ends, the monitor's 2 bit times after it: 12 later.
    EXPECT_NE(run.out.find("the line's copy $FF after 10.0 bit times (1042 us)"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("the monitor's copy $FF 12.0 bit times (1250 us) after it"),
              std::string::npos);
    EXPECT_NE(run.out.find("byte 8: the line's copy after 10.0 bit times (1042 us), the "
                           "monitor's 12.0 bit times (1250 us) later"),
              std::string::npos);
    EXPECT_NE(run.out.find("the adapter adds 0.00 ms"), std::string::npos);
    // READ's data: the 11-bit cancel window, 2 bit times, then its frame.
    EXPECT_NE(run.out.find("READ $0080: $7F, 23.0 bit times (2396 us) after the last echo"),
              std::string::npos);
}

TEST(DiagnoseSlowAdapter, SaysWhatTheLatencyCostsAProgramAndHowToFixIt) {
    const JobRun run = Diagnose({"--sim-fault", "latency=16"});
    EXPECT_EQ(run.exitCode, 26);
    EXPECT_NE(run.out.find("the adapter adds 16.00 ms"), std::string::npos) << run.out;
    // Both copies of a byte wait out the same timer and arrive together.
    EXPECT_NE(run.out.find("both came in one transfer from the adapter"), std::string::npos);
    EXPECT_NE(run.out.find("a 68HC908JK3 Program from the buffer takes about 92 s instead of "
                           "about 10 s. Set the latency timer to 1 ms"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("[passed] Reads\n"), std::string::npos) << "a warning goes on";
}

TEST(DiagnoseSecretCode, NeverShowsTheBytesOfACodeThatIsNoKnownOne) {
    const JobRun run = Diagnose({"--security", "A1B2C3D4E5F60718", "--sim-security",
                                 "A1B2C3D4E5F60718", "--sim-fault", "baud=4800"});
    EXPECT_EQ(run.exitCode, 24) << run.out;
    EXPECT_NE(run.out.find("sent **: the line's copy **"), std::string::npos) << run.out;
    for (const char* secret : {"A1", "B2", "C3"}) {
        EXPECT_EQ(run.out.find(std::string("$") + secret), std::string::npos) << run.out;
    }
}

TEST(DiagnoseCommandLine, IsAJobOfItsOwnAndTakesReportOnlyWithIt) {
    std::ostringstream out;
    std::ostringstream err;
    const testing::FakePortEnumerator ports;
    EXPECT_EQ(
        RunCliProgram({"--port", "sim", "--device", "JK3", "diagnose", "read"}, out, err, ports),
        2);
    EXPECT_NE(err.str().find("diagnose is a job of its own"), std::string::npos) << err.str();
    EXPECT_EQ(RunCliProgram({"--port", "sim", "--device", "JK3", "--report", "r.txt", "read"}, out,
                            err, ports),
              2);
    EXPECT_NE(err.str().find("--report needs diagnose"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace tarvo
