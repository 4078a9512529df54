// tarvo-cli on a production line, end to end: several chips programmed by one job at once,
// each with its own result, a line of the board log and its own serial number; tarvo-sim's
// chips on pseudo-terminals where a board must differ from the others or be pulled, else the
// built-in simulated chips. These take seconds (each command's power cycle); they wait for
// what the programs print, never for a fixed time.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

// One simulated chip served on a pseudo-terminal, as fast as the terminal carries the bytes.
struct SimulatedBoard {
    explicit SimulatedBoard(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--device", "JK3", "--fast"};
        args.insert(args.end(), extra.begin(), extra.end());
        process = std::make_unique<CliProcess>(args, std::string{}, SimPath());
        if (process->waitForOutput("\n")) {
            path = process->out().substr(0, process->out().find('\n'));
        }
    }
    // The board pulled from its adapter: the simulator and its terminal are gone.
    void pull() {
        process->sendSignal(SIGKILL);
        process->finish();
    }
    std::unique_ptr<CliProcess> process;
    std::string path;
};

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The JSON log's field `name` of `line`, as its text (strings without their quotes).
std::string Field(const std::string& line, const std::string& name) {
    const std::regex pattern("\"" + name + "\":(\"([^\"]*)\"|[^,}]*)");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) {
        return "(missing)";
    }
    return match[2].matched ? match[2].str() : match[1].str();
}

// The log's lines of one event: "started" (before the board is powered) or "finished".
std::vector<std::string> Event(const std::vector<std::string>& log, const std::string& event) {
    std::vector<std::string> lines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(lines),
                 [&](const std::string& line) { return Field(line, "event") == event; });
    return lines;
}

// The serial numbers of `lines`, in order.
std::vector<std::string> Numbers(const std::vector<std::string>& lines) {
    std::vector<std::string> numbers;
    for (const std::string& line : lines) {
        numbers.push_back(Field(line, "serial_number"));
    }
    return numbers;
}

// The finished line of the board on `port`.
std::string LineOf(const std::vector<std::string>& log, const std::string& port) {
    for (const std::string& line : Event(log, "finished")) {
        if (Field(line, "port") == port) {
            return line;
        }
    }
    return {};
}

class GangJob : public ::testing::Test {
protected:
    void SetUp() override {
        if (SimPath().empty()) {
            GTEST_SKIP() << "this build has no tarvo-sim";
        }
    }
    std::vector<std::string> JobArgs(const std::vector<SimulatedBoard*>& boards,
                                     std::vector<std::string> rest) {
        std::vector<std::string> args{"--device", "JK3", "--log", log};
        for (const SimulatedBoard* board : boards) {
            args.insert(args.end(), {"--port", board->path});
        }
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }

    TempFolder folder;
    const std::string blink = SourcePath("examples/blink.s19");
    const std::string log = folder.pathOf("boards.log");
};

TEST_F(GangJob, EachTargetHasItsOwnResultAndTheFirstFailureInPortOrderIsTheExitCode) {
    SimulatedBoard good;
    SimulatedBoard secured({"--security", "0123456789ABCDEF"});
    SimulatedBoard silent({"--fault", "silent-after-byte=0"});
    SimulatedBoard pulled;
    for (const SimulatedBoard* board : {&good, &secured, &silent, &pulled}) {
        ASSERT_TRUE(board->path.starts_with("/dev/")) << board->path;
    }
    CliProcess job(
        JobArgs({&good, &secured, &silent, &pulled}, {"program", blink, "verify", blink}));
    // The lines are prefixed with the port's name, padded to the longest.
    std::size_t width = 0;
    for (const SimulatedBoard* board : {&good, &secured, &silent, &pulled}) {
        width = std::max(width, board->path.size() - 5);
    }
    std::string pulledPrefix = pulled.path.substr(5);
    pulledPrefix.resize(width, ' ');
    // Pulled while its routine is being loaded.
    ASSERT_TRUE(job.waitForOutput("[" + pulledPrefix + "] Program Command Loading....\n"))
        << job.out() << job.err();
    pulled.pull();
    const int exitCode = job.finish();

    // The secured chip comes before the silent one in port order.
    EXPECT_EQ(exitCode, 7) << job.out() << job.err();
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 8u) << job.out();
    // Every board's started line comes before any board is powered.
    EXPECT_EQ(Event({lines.begin(), lines.begin() + 4}, "started").size(), 4u);
    EXPECT_EQ(Event(lines, "finished").size(), 4u);
    const struct {
        const SimulatedBoard* board;
        std::string result;
        std::string code;
    } expected[] = {
        {&good, "Device Verify Complete...", "0"},
        {&secured, "Security Code Not Blank....", "7"},
        {&silent, "Device Not Response", "5"},
    };
    for (const auto& [board, result, code] : expected) {
        const std::string line = LineOf(lines, board->path);
        EXPECT_EQ(Field(line, "result"), result) << line;
        EXPECT_EQ(Field(line, "exit_code"), code) << line;
        EXPECT_EQ(Field(line, "device"), "68HC908JK3") << line;
        EXPECT_TRUE(std::regex_search(job.out(), std::regex(board->path.substr(5) + " +" + result +
                                                            " +" + code + " +[0-9.]+\n")))
            << job.out();
    }
    const std::string pulledLine = LineOf(lines, pulled.path);
    EXPECT_NE(Field(pulledLine, "exit_code"), "0") << pulledLine;
    EXPECT_NE(Field(pulledLine, "exit_code"), "(missing)") << pulledLine;
    EXPECT_EQ(job.out().find("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Lines(log)[0].find("0123456789ABCDEF"), std::string::npos);
}

// The built-in simulated chips: a chip of its own for every board (--port sim, sim:NAME), so
// a production line needs no pseudo-terminals.
class SimulatedGangJob : public ::testing::Test {
protected:
    std::vector<std::string> JobArgs(const std::vector<std::string>& boards,
                                     std::vector<std::string> rest) {
        std::vector<std::string> args{"--device", "JK3", "--log", log};
        for (const std::string& board : boards) {
            args.insert(args.end(), {"--port", board});
        }
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }

    TempFolder folder;
    const std::string blink = SourcePath("examples/blink.s19");
    const std::string log = folder.pathOf("boards.log");
    const std::string state = folder.pathOf("serial.state");
};

// The two bytes at $FBF0 of each board as the job's own read and dump showed them: its dump
// lines come prefixed with each port.
std::vector<int> SerialsInDump(const std::string& out, const std::vector<std::string>& boards) {
    std::vector<int> numbers;
    for (const std::string& board : boards) {
        std::smatch match;
        const std::regex line("\\[" + board + " *\\] FBF0 : ([0-9A-F]{2}) ([0-9A-F]{2})");
        numbers.push_back(std::regex_search(out, match, line)
                              ? std::stoi(match[1].str() + match[2].str(), nullptr, 16)
                              : -1);
    }
    return numbers;
}

TEST_F(SimulatedGangJob, FourBoardsGetFourNumbersAndAKilledJobNeverGivesOneTwice) {
    const std::vector<std::string> boards{"sim", "sim:2", "sim:3", "sim:4"};
    const std::vector<std::string> job = {"--serial", "$FBF0:1000", "--serial-state",
                                          state,      "erase",      "program",
                                          blink,      "verify",     blink};
    std::vector<std::string> readBack = job;
    readBack.insert(readBack.end(), {"read", "dump"});
    const CliResult first = RunCli(JobArgs(boards, readBack));
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(Event(lines, "finished").size(), 4u);
    EXPECT_EQ(Numbers(Event(lines, "started")),
              (std::vector<std::string>{"1000", "1001", "1002", "1003"}));
    for (int i = 0; i < 4; ++i) {
        const std::string line = LineOf(lines, boards[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Field(line, "serial_number"), std::to_string(1000 + i)) << line;
    }
    EXPECT_EQ(SerialsInDump(first.out, boards), (std::vector<int>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(Lines(state), std::vector<std::string>{"1004"});

    // A second job with --repeat, killed in the middle of its second round: the numbers that
    // round had taken are gone for good, and the next job goes on after them. Paced as a real
    // line, so that the kill comes while the round's boards are still at work.
    const std::vector<std::string> two{"sim", "sim:2"};
    std::vector<std::string> repeat = JobArgs(two, job);
    repeat.insert(repeat.end(), {"--repeat", "--realtime"});
    {
        CliProcess killed(repeat, "\n\n");
        ASSERT_TRUE(killed.waitForOutput("Round 1: 2 boards, 0 failed")) << killed.out();
        ASSERT_TRUE(killed.waitForOutput("Serial number 1007 at $FBF0..$FBF1")) << killed.out();
        killed.sendSignal(SIGKILL);
        killed.finish();
    }
    lines = Lines(log);
    ASSERT_EQ(Event(lines, "finished").size(), 6u) << "round 1's two boards, none of the killed";
    // Every number taken is in the log: the killed round's as started and never finished.
    EXPECT_EQ(
        Numbers(Event(lines, "started")),
        (std::vector<std::string>{"1000", "1001", "1002", "1003", "1004", "1005", "1006", "1007"}));
    const CliResult after = RunCli(JobArgs(two, readBack));
    ASSERT_EQ(after.exitCode, 0) << after.out << after.err;
    lines = Event(Lines(log), "finished");
    ASSERT_EQ(lines.size(), 8u);
    std::vector<std::string> numbers = Numbers(lines);
    // Within a round the lines come in the order the boards ended.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1000", "1001", "1002", "1003", "1004", "1005",
                                                 "1008", "1009"}));
    EXPECT_EQ(SerialsInDump(after.out, two), (std::vector<int>{1008, 1009}));
}

TEST_F(GangJob, OneBoardUnderTwoNamesIsOpenedOnceAndLockedByItsDevice) {
    SimulatedBoard board;
    ASSERT_TRUE(board.path.starts_with("/dev/")) << board.path;
    const std::string link = folder.pathOf("link-to-board");
    std::filesystem::create_symlink(board.path, link);

    // Given twice in one job: the second name is refused, the first board runs alone.
    const CliResult twice =
        RunCli({"--device", "JK3", "--port", board.path, "--port", link, "erase"});
    EXPECT_EQ(twice.exitCode, 4) << twice.out << twice.err;
    EXPECT_NE(twice.err.find("--port " + link + " is the same port as " + board.path +
                             "; each board needs a port of its own"),
              std::string::npos)
        << twice.err;
    EXPECT_TRUE(std::regex_search(
        twice.out, std::regex(board.path.substr(5) + " +Erase Device Complete.... +0 ")))
        << twice.out;

    // Two jobs: while one holds the port, the other finds it busy through the link.
    CliProcess holding({"--port", board.path, "--device", "JK3", "erase", "blank", "erase"});
    ASSERT_TRUE(holding.waitForOutput("Initial Device Waiting....")) << holding.err();
    const CliResult second = RunCli({"--port", link, "--device", "JK3", "erase"});
    EXPECT_EQ(second.exitCode, 4) << second.out << second.err;
    EXPECT_NE(second.err.find("the device " + link + " (" + board.path +
                              ") is busy: another program is using it"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(holding.finish(), 0) << holding.out() << holding.err();
}

}  // namespace
}  // namespace tarvo::test
