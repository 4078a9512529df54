// The one-port job and the production line run through one driver: a line of one board does
// on the wire what the one-port job does, byte for byte, and says it in the same lines, each
// behind the board's prefix; what the line adds is its own (the summary). Options that follow
// a board the line's way too: its --trace, its diagnose.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli_process.h"
#include "e2e_files.h"
#include "tests/support/temp_folder.h"

namespace tarvo::test {
namespace {

// Every line of `text` behind `prefix`.
std::string Prefixed(const std::string& prefix, const std::string& text) {
    std::istringstream in(text);
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        lines += prefix + line + "\n";
    }
    return lines;
}

// The line's output without its summary table (the last two lines: heading and row).
std::string WithoutSummary(const std::string& out) {
    std::string text = out;
    for (int line = 0; line < 2 && !text.empty(); ++line) {
        text.pop_back();
        text.erase(text.rfind('\n') + 1);
    }
    return text;
}

TEST(LineOfOne, SaysAndSendsWhatTheOnePortJobDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> job;
        int exitCode;
    };
    const std::vector<Case> cases{
        {"program and its verify", {"program", "@image"}, 0},
        {"in one power cycle, pipelined", {"--session", "--pipeline", "program", "@image"}, 0},
        // The failure's text, the hint that names the port, and the run end after it.
        {"a chip that falls silent",
         {"--sim-fault", "silent-after-byte=30", "program", "@image"},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string image =
            folder.writeText("image.s19", S1Record(0xEC00, {0x12, 0x34, 0x56, 0x78}) + "\n");
        const auto run = [&](const std::string& trace, std::vector<std::string> lineOptions) {
            std::vector<std::string> args{"--device", "JK3",     "--port",
                                          "sim",      "--trace", folder.pathOf(trace)};
            args.insert(args.end(), lineOptions.begin(), lineOptions.end());
            for (const std::string& word : c.job) {
                args.push_back(word == "@image" ? image : word);
            }
            return RunCli(args);
        };
        const CliResult onePort = run("one-port.trace", {});
        const CliResult line = run("line.trace", {"--log", folder.pathOf("boards.log")});

        EXPECT_EQ(onePort.exitCode, c.exitCode) << onePort.err;
        EXPECT_EQ(line.exitCode, c.exitCode) << line.err;
        const std::string trace = tarvo::testing::ReadWholeFile(folder.pathOf("one-port.trace"));
        ASSERT_NE(trace.find("-> "), std::string::npos) << "no byte in the one-port job's trace";
        // Whole traces are long: the first line that differs tells enough.
        const std::string lineTrace = tarvo::testing::ReadWholeFile(folder.pathOf("line.trace"));
        const std::size_t differs =
            std::mismatch(trace.begin(), trace.end(), lineTrace.begin(), lineTrace.end()).first -
            trace.begin();
        EXPECT_TRUE(lineTrace == trace)
            << "the line's trace (" << lineTrace.size() << " bytes) differs from the one-port "
            << "job's (" << trace.size() << ") from: " << trace.substr(differs, 120);
        EXPECT_EQ(WithoutSummary(line.out), Prefixed("[sim] ", onePort.out));
        EXPECT_EQ(line.err, Prefixed("[sim] ", onePort.err));
    }
}

TEST(LineOfOne, DiagnoseChecksEveryBoardAndOnlyOneBoardWritesAReport) {
    TempFolder folder;
    const CliResult both =
        RunCli({"--device", "JK3", "--port", "sim", "--port", "sim:B", "diagnose"});
    EXPECT_EQ(both.exitCode, 0) << both.out << both.err;
    for (const char* board : {"[sim  ] ", "[sim:B] "}) {
        EXPECT_NE(both.out.find(std::string(board) + "Connection check: every step passed"),
                  std::string::npos)
            << both.out;
    }

    const CliResult reports = RunCli({"--device", "JK3", "--port", "sim", "--port", "sim:B",
                                      "--report", folder.pathOf("r.txt"), "diagnose"});
    EXPECT_EQ(reports.exitCode, 2);
    EXPECT_NE(reports.err.find("--report writes one board's diagnosis"), std::string::npos)
        << reports.err;
}

}  // namespace
}  // namespace tarvo::test
