// tarvo-cli end to end: what it says about its arguments and its files before any chip is
// touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

constexpr const char* kHint = "Try 'tarvo-cli --help' for more information.";

TEST(CliUsage, BadArgumentsGiveTheMessageTheHintAndTheUsageCode) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "no command given"},
        {{"--port", "sim", "--device", "JK3", "burn"}, "unknown command burn"},
        {{"--port", "sim:a", "--port", "sim:b", "--device", "JK3", "--json", "erase"},
         "--json records a one-port job"},
        {{"--port", "sim", "erase"}, "--device is needed"},
        {{"--port", "sim", "--device", "JK3", "--line-speed", "9600", "erase"},
         "--line-speed needs --session"},
        {{"--port", "com9", "--device", "JK3", "erase"}, "--port: expected"},
        {{"--port", "sim", "--device", "JK3", "--sim-fault", "melt", "erase"},
         "--sim-fault: unknown fault"},
        // Standard input cannot hold both the code and the answers for the next boards.
        {{"--port", "/dev/ttyUSB0", "--device", "JK3", "--repeat", "--security-file", "-", "erase"},
         "--security-file - with --repeat: standard input answers \"Next board\""},
    };
    for (const auto& [args, message] : cases) {
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_NE(run.err.find("tarvo-cli: " + message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(kHint), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliUsage, HelpListsEveryExitCodeAndVersionNamesTheProgram) {
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* line :
         {"Usage: tarvo-cli [options] COMMAND...", "    0  every command", "    2  usage error",
          "    3  file error", "    4  the serial port", "    5  no response",
          "    6  communication error", "    7  the target refused",
          "    8  the target is not blank", "    9  verify mismatch", "   10  program error",
          "  130  stopped by the user"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
    // Each code's line holds its meaning whole and ends there: a long meaning cut short would
    // run into the next code's line.
    const std::size_t table = help.out.find("Exit codes:\n");
    ASSERT_NE(table, std::string::npos);
    std::istringstream rows(help.out.substr(table + 12));
    const std::regex row(" +[0-9]+  [^ ].*[^ ]");
    const std::regex twoCodes(".*[^ ] +[0-9]+  [a-z].*");
    for (std::string line; std::getline(rows, line) && !line.empty();) {
        EXPECT_TRUE(std::regex_match(line, row)) << line;
        EXPECT_FALSE(std::regex_match(line, twoCodes)) << line;
    }
    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("tarvo-cli ")) << version.out;
}

class CliFiles : public ::testing::Test {
protected:
    // A job whose erase comes first: with a bad file later in the job, not even the erase
    // may start, and no port is opened (the trace is never begun).
    CliResult runJob(const std::vector<std::string>& commands) {
        std::vector<std::string> args{"--port",    "sim",     "--device", "JK3",
                                      "--verbose", "--trace", trace_,     "erase"};
        args.insert(args.end(), commands.begin(), commands.end());
        return RunCli(args);
    }
    void expectNothingRan(const CliResult& run) {
        EXPECT_EQ(run.out.find("Initial Device Waiting...."), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Run start"), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(trace_));
    }

    TempFolder folder_;
    std::string trace_ = folder_.pathOf("trace.txt");
};

TEST_F(CliFiles, AMissingOrMalformedFileIsNamedAndNeverStartsARun) {
    const std::string good = S1Record(0xEC00, {1, 2, 3, 4});
    struct Case {
        std::string name;
        std::string text;  // empty: the file is not there
        std::string message;
    };
    const std::vector<Case> cases{
        {"missing.s19", "",
         "program: Open File Error!!! " + folder_.pathOf("missing.s19") +
             ": No such file or directory"},
        {"blank-first.s19", good + " " + good,
         "program: Format S19 File....Error " + folder_.pathOf("blank-first.s19") + " line 2"},
        {"lower-case.s19", good + "\n" + "s1" + good.substr(2),
         "program: Format S19 File....Error " + folder_.pathOf("lower-case.s19") + " line 3"},
        {"short.s19", good + good.substr(0, 12) + "\n",
         "program: Format S19 File....Error " + folder_.pathOf("short.s19") + " line 2"},
        {"nul-digit.s19", good + std::string("S107EC00\0", 9) + good.substr(9),
         "program: Format S19 File....Error " + folder_.pathOf("nul-digit.s19") +
             " line 2: its record holds a character that is not a hex digit"},
        {"checksum.s19", good + good.substr(0, good.size() - 3) + "00\n",
         "program: Format S19 File....Error " + folder_.pathOf("checksum.s19") +
             " line 2: its record's checksum does not match"},
    };
    for (const Case& c : cases) {
        const std::string path =
            c.text.empty() ? folder_.pathOf(c.name) : folder_.writeText(c.name, c.text);
        const CliResult run = runJob({"program", path});
        EXPECT_EQ(run.exitCode, 3) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("tarvo-cli: " + c.message), std::string::npos) << run.err;
        expectNothingRan(run);
    }
}

TEST_F(CliFiles, AnExistingReadFileIsKeptWithoutForceAndBytesOutsideTheRangesAreNamed) {
    const std::string existing = folder_.writeText("existing.s19", "keep me\n");
    CliResult run = runJob({"read", existing});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("read: " + existing + " exists; give --force to replace it"),
              std::string::npos)
        << run.err;
    expectNothingRan(run);

    // RAM and monitor ROM bytes cannot be programmed: they are named before the run, and with
    // --outside skip the run goes on without them.
    const std::string file =
        folder_.writeText("wide.s19", S1Record(0x0080, {1, 2, 3, 4}) + S1Record(0xEC00, {5, 6}) +
                                          S1Record(0xFC00, {7}));
    run = RunCli({"--port", "sim", "--device", "JK3", "--outside", "skip", "program", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t named = run.err.find(
        "program: 5 bytes of " + file +
        " lie outside the 68HC908JK3 flash and vector ranges ($EC00..$FBFF,$FFD0..$FFFF) and "
        "will not be programmed: $0080..$0083,$FC00");
    EXPECT_NE(named, std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Device Program Complete..."), std::string::npos);
}

TEST_F(CliFiles, AFileWithNoDataForTheDeviceIsRefusedBeforeTheRun) {
    const std::vector<std::pair<std::string, std::string>> files{
        {"empty.s19", ""},
        {"wide.s19", "S20801EC000102030400\nS30901EC00000102030400\n"},
        {"outside.s19", S1Record(0x0080, {1, 2, 3}) + S1Record(0xFC00, {4})},
        {"header-only.s19", "S0030000FC\nS9030000FC\n"},
    };
    for (const auto& [name, text] : files) {
        const std::string path = folder_.pathOf(name);
        std::ofstream(path) << text;
        for (const std::string command : {"program", "verify"}) {
            const CliResult run = runJob({command, path});
            EXPECT_EQ(run.exitCode, 3) << name << "\n" << run.err;
            EXPECT_NE(run.err.find("tarvo-cli: " + command + ": " + path +
                                   " holds no data for the 68HC908JK3's ranges"),
                      std::string::npos)
                << run.err;
            expectNothingRan(run);
        }
    }
}

TEST_F(CliFiles, OverlappingRecordsAreNamedBeforeTheRun) {
    std::vector<std::uint8_t> first(16, 0x0F);
    const std::string path = folder_.writeText(
        "overlap.s19", S1Record(0xEC00, first) + S1Record(0xEC08, {0xF0, 0xF0, 0xF0, 0xF0}) +
                           S1Record(0xEC20, {1}) + S1Record(0xEC20, {1}));
    // Without the program's own verify, which would find the same byte as a program error.
    const CliResult run = RunCli(
        {"--port", "sim", "--device", "JK3", "--no-verify", "program", path, "verify", path});
    EXPECT_NE(run.err.find("tarvo-cli: program: 5 addresses of " + path +
                           " given by more than one record"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("): $EC08..$EC0B,$EC20\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tarvo-cli: verify: 5 addresses of " + path), std::string::npos);
    // The flash keeps $0F & $F0 at $EC08: the first record then fails to verify there.
    EXPECT_EQ(run.exitCode, 9) << run.err;
    EXPECT_NE(run.err.find("Verify Error Address : $EC08"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tarvo::test
