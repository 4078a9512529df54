// tarvo-cli end to end, through the real binary, against its built-in simulated chip.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

const std::vector<std::string> kOnJK3{"--port", "sim", "--device", "JK3"};

std::vector<std::string> Args(std::vector<std::string> options,
                              const std::vector<std::string>& rest) {
    options.insert(options.end(), rest.begin(), rest.end());
    return options;
}

bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) {
            return false;
        }
        at += part.size();
    }
    return true;
}

// Every byte of both JK3 ranges as `bytes` has it, $FF where it has none.
void ExpectChipContents(const std::map<std::uint16_t, std::uint8_t>& bytes,
                        const std::map<std::uint16_t, std::uint8_t>& expected) {
    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        const bool inRanges = (a >= 0xEC00 && a <= 0xFBFF) || a >= 0xFFD0;
        if (!inRanges) {
            EXPECT_EQ(bytes.count(address), 0u) << "outside the ranges: " << a;
            continue;
        }
        const auto want = expected.count(address) ? expected.at(address) : 0xFF;
        ASSERT_EQ(bytes.count(address), 1u) << a;
        ASSERT_EQ(bytes.at(address), want) << a;
    }
}

class CliJob : public ::testing::Test {
protected:
    std::string blink_ = SourcePath("examples/blink.s19");
    TempFolder folder_;
    // A path of `length` characters in the folder.
    std::string pathOfLength(std::size_t length) const {
        return folder_.pathOf(std::string(length - folder_.pathOf("").size(), 'p'));
    }
    std::string longPath_ = pathOfLength(251);
    std::string longestPath_ = pathOfLength(250);
};

TEST_F(CliJob, AWholeJobRunsEveryCommandInOrderAndReadsBackWhatItProgrammed) {
    const std::string readback = folder_.pathOf("readback.s19");
    const CliResult run = RunCli(Args(
        kOnJK3, {"erase", "blank", "program", blink_, "verify", blink_, "read", readback, "dump"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(
        InOrder(run.out, {"Erase Device Complete....", "Device is....Blank",
                          "Programming Device From File \"blink.s19\"",
                          "Device Program Complete...", "Verifying Device From File \"blink.s19\"",
                          "Device Verify Complete...", "Reading : $EC00..$FBFF,$FFD0..$FFFF",
                          "Device Read Complete....", "Saved " + readback, "EC00 : 45 01 00 94 ",
                          "FFF0 : FF FF FF FF FF FF FF FF FF FF FF "
                          "FF FF FF EC 00 "}))
        << run.out;
    EXPECT_EQ(run.err.find("tarvo-cli:"), std::string::npos) << run.err;
    ExpectChipContents(S19Bytes(readback), S19Bytes(blink_));

    // The dump: the image's 259 lines, "EC00 : " to "FFF0 : ".
    std::size_t dumpLines = 0;
    const std::regex dumpLine("[0-9A-F]{4} : ([0-9A-F]{2} ){16} .*");
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        dumpLines += std::regex_match(line, dumpLine);
    }
    EXPECT_EQ(dumpLines, 259u);
}

// --pipeline: the routine's requests go out in bursts with two stop bits, the monitor's bytes
// with one, and the port is left with one.
TEST_F(CliJob, PipelinedJobProgramsAndVerifiesWithBurstsOfTwoStopBits) {
    const std::string trace = folder_.pathOf("trace.txt");
    const CliResult run =
        RunCli(Args(kOnJK3, {"--pipeline", "--trace", trace, "program", blink_, "verify", blink_}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(InOrder(run.out, {"Device Program Complete...", "Device Verify Complete..."}))
        << run.out;
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(InOrder(text, {"-> 28", "stop bits 2", "DTR off", "stop bits 1", "-> **", "-> 28",
                               "stop bits 2", "DTR off", "stop bits 1"}));
}

// The bytes the chip sent since the trace's last power-on: all received but the line's echoes
// of the host's own.
std::size_t ChipBytesSincePowerOn(const std::string& trace) {
    std::size_t received = 0;
    std::size_t sent = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with("DTR on")) {
            received = sent = 0;
        }
        received += line.find(" <- ") != std::string::npos;
        sent += line.find(" -> ") != std::string::npos;
    }
    return received - sent;
}

// --session: a read that fails is sent once more, and -v and the trace say so: at once when its
// answer came whole with a sum that does not fit (a sum wrong each time then ends the job as it
// would have ended the first time), after a power cycle that opens the session again when its
// answer is missing.
TEST_F(CliJob, ASessionReadThatFailsIsSentOnceMoreAndSaysSo) {
    const std::string clean = folder_.pathOf("clean-trace.txt");
    // At 9600: the fast line's page reader reads pages of its own (fast_line_read_test.cpp).
    ASSERT_EQ(RunCli(Args(kOnJK3, {"--session", "--line-speed", "9600", "--trace", clean, "read"}))
                  .exitCode,
              0);
    const std::size_t lastSum = ChipBytesSincePowerOn(tarvo::testing::ReadWholeFile(clean)) - 1;
    struct Case {
        std::string fault;
        int exitCode;
        std::string line;
        std::vector<std::string> traced;  // in order, after the first send of the request
    };
    const std::vector<Case> cases{
        {"checksum=EC40",
         6,
         "Read $EC40..$EC5F: its sum did not fit its bytes, sent again",
         {"-> 00", "-> EC", "-> 40", "-> EC", "-> 5F", "DTR off"}},
        {"drop=chip:" + std::to_string(lastSum),
         0,
         "Read $FFF0..$FFFF: its echo or answer did not come, sent again after a power cycle",
         {"DTR off", "DTR on", "-> **", "-> 00", "-> FF", "-> F0", "-> FF", "-> FF"}},
    };
    for (const Case& c : cases) {
        const std::string trace = folder_.pathOf("resend-trace.txt");
        std::filesystem::remove(trace);
        const CliResult run =
            RunCli(Args(kOnJK3, {"--session", "--line-speed", "9600", "-v", "--trace", trace,
                                 "--sim-fault", c.fault, "read"}));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.fault << "\n" << run.err;
        const std::size_t shown = run.out.find(c.line + "\n");
        EXPECT_NE(shown, std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("sent again", shown + c.line.size()), std::string::npos)
            << "sent again once only\n"
            << run.out;
        std::vector<std::string> traced{"resend " + c.line};
        traced.insert(traced.end(), c.traced.begin(), c.traced.end());
        EXPECT_TRUE(InOrder(tarvo::testing::ReadWholeFile(trace), traced)) << c.fault;
    }
}

// What a job shows that does not depend on how many power cycles it takes: its output but for
// the power cycle's lines, and its error lines.
std::string WithoutPowerCycleLines(const std::string& text, bool errorsOnly) {
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        const bool powerCycle =
            line == "Initial Device Waiting...." || line.starts_with("Security Code Loading....");
        if (!powerCycle && (!errorsOnly || line.starts_with("tarvo-cli:"))) {
            kept += line + '\n';
        }
    }
    return kept;
}

// --session: the same job in one power cycle ends with the same exit code, the same texts and
// the same chip as runs of their own, whichever way it ends.
TEST_F(CliJob, ASessionJobEndsAsTheRunsOfItsCommandsEnd) {
    const std::string other = folder_.write("other.s19", {"S109EC10010203040506E5"});
    const std::vector<std::vector<std::string>> jobs{
        {"erase", "blank", "program", blink_, "verify", blink_, "read", "@readback"},
        {"--sim-image", blink_, "blank"},
        {"--sim-image", blink_, "--security", "clear", "read", "@readback"},
        {"--sim-image", blink_, "read", "@readback", "erase", "program", "@readback", "verify",
         "@readback", "verify"},
        {"erase", "program", blink_, "verify", other},
        {"--sim-fault", "no-program=EC12", "erase", "program", blink_, "verify", blink_},
        {"--sim-security", "0102030405060708", "erase", "blank", "program", blink_, "verify",
         blink_},
    };
    for (const std::vector<std::string>& job : jobs) {
        CliResult runs[2];
        std::map<std::uint16_t, std::uint8_t> readBack[2];
        for (int session = 0; session < 2; ++session) {
            std::vector<std::string> args = kOnJK3;
            if (session == 1) {
                args.push_back("--session");
            }
            const std::string readback = folder_.pathOf("readback.s19");
            std::filesystem::remove(readback);
            std::filesystem::remove(readback);
            for (const std::string& word : job) {
                args.push_back(word == "@readback" ? readback : word);
            }
            runs[session] = RunCli(args);
            if (std::filesystem::exists(readback)) {
                readBack[session] = S19Bytes(readback);
            }
        }
        std::string name;
        for (const std::string& word : job) {
            name += word.substr(word.find_last_of('/') + 1) + " ";
        }
        EXPECT_EQ(runs[1].exitCode, runs[0].exitCode) << name << "\n" << runs[1].err;
        EXPECT_EQ(WithoutPowerCycleLines(runs[1].out, false),
                  WithoutPowerCycleLines(runs[0].out, false))
            << name;
        EXPECT_EQ(WithoutPowerCycleLines(runs[1].err, true),
                  WithoutPowerCycleLines(runs[0].err, true))
            << name;
        EXPECT_EQ(readBack[1], readBack[0]) << name;
    }
}

TEST_F(CliJob, WithoutAFileProgramAndVerifyUseTheImageThatReadFilled) {
    // Read a programmed chip, erase it, and program it again from what was read.
    const CliResult run = RunCli(Args(kOnJK3, {"--sim-image", blink_, "read", "erase", "blank",
                                               "program", "verify", "read", "dump"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(InOrder(
        run.out, {"Device Read Complete....", "Device is....Blank",
                  "Programming : $EC00..$FBFF,$FFD0..$FFFF", "Device Program Complete...",
                  "Verifying : $EC00..$FBFF", "Device Verify Complete...", "EC00 : 45 01 00 94 "}))
        << run.out;
}

TEST_F(CliJob, EachFailureEndsTheJobWithItsTextAndItsOwnExitCode) {
    std::vector<std::uint8_t> changed{0x45, 0x01, 0x00, 0x94, 0xCD, 0x00};  // $EC05 differs
    const std::string other = folder_.writeText("other.s19", S1Record(0xEC00, changed));
    const std::string secured = "--sim-security=0102030405060708";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string text;
        std::string notRun = {};  // a text of a later command, which must not show
    };
    const std::vector<Case> cases{
        {{"--sim-image", blink_, "blank", "erase"},
         8,
         "Device Not Blank Address : $EC00",
         "Erase Command Loading...."},
        {{"--sim-image", blink_, "verify", other, "read"},
         9,
         "Verify Error Address : $EC05",
         "Read Command Loading...."},
        {{secured, "--security", "blank", "read"}, 7, "Security Code Not Correct...."},
        {{secured, "program", blink_}, 7, "Security Code Not Blank...."},
        // The chip's 221st byte is the program routine's answer to the second record.
        {{"--sim-fault", "corrupt=chip:220", "program", blink_},
         10,
         "Program Error Address : $EC20"},
        {{"--sim-fault", "no-program=EC10", "program", blink_, "verify", blink_},
         10,
         "Program Error Address : $EC10",
         "Verify Command Loading....\nVerify Command Loading....Complete\nVerify Command "
         "Running....\nVerifying Device From File \"blink.s19\"\nVerify Error Address : $EC10\n"
         "Program Error Address : $EC10\nInitial"},
        {{"--sim-fault", "no-program=EC10", "--no-verify", "program", blink_, "verify", blink_},
         9,
         "Verify Error Address : $EC10"},
        {{"--sim-fault", "checksum=EC40", "read"}, 6, "Communication Error!"},
        {{"--sim-fault", "corrupt=chip:30", "erase"}, 6, "Communication Error!"},
        {{"--sim-fault", "silent-after-byte=20", "blank"}, 5, "Device Not Response"},
        {{"--port", "/dev/tarvo-no-such-port", "--device", "JK3", "erase"},
         4,
         "Cannot open the port /dev/tarvo-no-such-port"},
        // The port's lock file is named "LCK.." and the path: 255 characters at most.
        {{"--port", longPath_, "--device", "JK3", "erase"},
         4,
         "Cannot open the port " + longPath_ + ": the path of the device " + longPath_ +
             " is too long to lock the port: its lock file's name (\"LCK..\" and the path) "
             "would have 256 characters, more than the 255 a file name can have"},
        {{"--port", longestPath_, "--device", "JK3", "erase"},
         4,
         "Cannot open the port " + longestPath_ + ": the device " + longestPath_ +
             " does not exist"},
    };
    for (const Case& c : cases) {
        const bool ownPort = c.args[0] == "--port";
        const CliResult run = RunCli(ownPort ? c.args : Args(kOnJK3, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.text << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find("tarvo-cli: " + c.text), std::string::npos) << run.err;
        if (!c.notRun.empty()) {
            EXPECT_EQ(run.out.find(c.notRun), std::string::npos) << "the job goes on\n" << run.out;
        }
    }
}

TEST_F(CliJob, OutputThatCannotBeWrittenIsAFileErrorAndTheJobStopsThere) {
    const std::string saved = folder_.pathOf("saved.s19");
    struct Case {
        std::vector<std::string> args;
        StandardOutput output;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"dump"},
         StandardOutput::Full,
         "dump: standard output cannot be written: No space left on device"},
        {{"dump"}, StandardOutput::Closed, "standard output is closed"},
        {Args(kOnJK3, {"read", "read", saved}), StandardOutput::Full,
         "standard output cannot be written: No space left on device"},
        {Args(kOnJK3, {"--trace", "/dev/full", "read", "read", saved}), StandardOutput::Pipe,
         "--trace"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args, c.output);
        EXPECT_EQ(run.exitCode, 3) << c.error << "\n" << run.err;
        EXPECT_NE(run.err.find("tarvo-cli: " + c.error), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(saved)) << "the job's later commands do not run";
        const std::size_t firstRead = run.out.find("Read Command Loading....\n");
        EXPECT_EQ(run.out.find("Read Command Loading....\n", firstRead + 1), std::string::npos)
            << "one read at most\n"
            << run.out;
    }
    // The trace names its file and the reason.
    const CliResult run = RunCli(Args(kOnJK3, {"--trace", "/dev/full", "read"}));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("/dev/full"), std::string::npos) << run.err;
}

// `dump | head`: the reader closes the pipe once it has its lines. The dump ends there,
// quietly and with success, as other tools' output does; a full disk stays an error (above).
TEST_F(CliJob, ADumpIntoAPipeThatClosesEndsQuietly) {
    const std::string errors = folder_.pathOf("dump.err");
    // Eight dumps of the image are more than a pipe holds, so the writer meets the closed pipe.
    std::string command = "set -o pipefail; '" + CliPath() + "' -q";
    for (int i = 0; i < 8; ++i) {
        command += " dump";
    }
    command += " 2>'" + errors + "' | head -n 2 >/dev/null";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(errors);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(said, "");
}

TEST_F(CliJob, ASimulatedChipNeverStartsFromAnImageThatIsNoFile) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {folder_.pathOf(""), "a folder, not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const auto& [image, reason] : cases) {
        const CliResult run = RunCli(Args(kOnJK3, {"--sim-image", image, "read"}));
        EXPECT_EQ(run.exitCode, 3) << image << "\n" << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Device Read Complete...."), std::string::npos) << run.out;
    }
}

TEST_F(CliJob, TheSecurityCodeFromStandardInputOpensTheChipAndIsNeverShown) {
    const std::string trace = folder_.pathOf("trace.txt");
    const std::string code = "8C13A2D45E6F7091";
    const CliResult run = RunCli(Args(kOnJK3, {"--sim-security", code, "--security-file", "-",
                                               "--verbose", "--trace", trace, "read", "verify"}),
                                 "# the board's code\n" + code + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device Verify Complete..."), std::string::npos);
    std::ifstream in(trace);
    const std::string traced((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(traced.find("-> **"), std::string::npos);
    for (const std::string& shown : {run.out, run.err, traced}) {
        EXPECT_EQ(shown.find("8C13"), std::string::npos);
        EXPECT_EQ(shown.find("8C 13"), std::string::npos);
        EXPECT_EQ(shown.find("<- 8C"), std::string::npos);
    }
}

// A job on the resident routine at 57,600: the same texts, the same flash read back as at
// 9600; only -v's line speed lines and step times differ. The trace shows the port's speed
// change for the program blocks and its way back to 9600 before the verify, and for the read's
// pages and their way back to the chip's CRC at 9600.
TEST_F(CliJob, ASessionAtTheFastLinesSpeedEndsAsAtNinetySixHundred) {
    const auto run = [this](const std::string& speed) {
        // One name for both runs' read, which the output names; each is read at once.
        const std::string readback = folder_.pathOf("readback.s19");
        std::filesystem::remove(readback);
        const std::string trace = folder_.pathOf("trace" + speed + ".txt");
        CliResult result = RunCli(
            Args(kOnJK3, {"-v", "--session", "--line-speed", speed, "--trace", trace, "erase",
                          "blank", "program", blink_, "verify", blink_, "read", readback}));
        std::ifstream in(trace);
        const std::string traced((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        // Lines that say how fast: the kept speed and each step's time.
        const std::regex howFast("(Line speed: .*|[a-z]+: [0-9.]+ s, .*)\n");
        return std::tuple{result.exitCode, std::regex_replace(result.out, howFast, ""),
                          S19Bytes(readback), traced, result.out};
    };
    const auto [slowCode, slowOut, slowFlash, slowTrace, slowAll] = run("9600");
    const auto [fastCode, fastOut, fastFlash, fastTrace, fastAll] = run("57600");
    ASSERT_EQ(slowCode, 0) << slowAll;
    ASSERT_EQ(fastCode, 0) << fastAll;
    EXPECT_EQ(fastOut, slowOut);
    EXPECT_EQ(fastFlash, slowFlash);
    ExpectChipContents(fastFlash, S19Bytes(blink_));
    EXPECT_NE(fastAll.find("Line speed: 57600 baud kept for the program blocks (its handshake "
                           "passed)"),
              std::string::npos)
        << fastAll;
    EXPECT_NE(fastAll.find("Line speed: 57600 baud kept for the reads (its first page passed)"),
              std::string::npos)
        << fastAll;
    EXPECT_EQ(slowTrace.find("baud 57600"), std::string::npos);
    EXPECT_TRUE(
        InOrder(fastTrace, {"command program", "baud 57600", "-> 5A", "command verify", "baud 9600",
                            "command read", "baud 57600", "baud 9600", "DTR off"}))
        << fastTrace.substr(0, 2000);
}

}  // namespace
}  // namespace tarvo::test
