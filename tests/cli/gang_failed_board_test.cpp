// A production line's board that fails before any byte reaches a chip (its adapter is not
// there, its port cannot be opened) says why in the summary's result column and in its line of
// the board log, in the very words it printed: a failed board is never a blank row.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

std::string Escaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The first match's group 1 of `pattern` in `text`, or "(missing)".
std::string Group(const std::string& text, const std::string& pattern) {
    std::smatch match;
    const std::regex expression(pattern);
    return std::regex_search(text, match, expression) ? match[1].str() : "(missing)";
}

TEST(GangFailedBoard, ItsTextIsItsResultInTheSummaryAndTheLog) {
    TempFolder folder;
    const std::string notAPort = folder.write("not-a-port", std::vector<std::string>{"x"});
    const std::string log = folder.pathOf("boards.log");
    const std::vector<std::string> ports{"serial:TARVO-NO-SUCH-ADAPTER", notAPort};
    std::vector<std::string> args{"--device", "JK3", "--log", log};
    for (const std::string& port : ports) {
        args.insert(args.end(), {"--port", port});
    }
    args.push_back("erase");
    const CliResult job = RunCli(args);
    EXPECT_EQ(job.exitCode, 4) << job.out << job.err;

    std::ifstream in(log);
    const std::string logText((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& port : ports) {
        SCOPED_TRACE(port);
        const std::string printed =
            Group(job.err, "(?:^|\n)\\[" + Escaped(port) + " *\\] tarvo-cli: ([^\n]*)");
        ASSERT_NE(printed, "(missing)") << job.err;
        ASSERT_FALSE(printed.empty());
        // The summary's row: the port, the result, the exit code, the seconds.
        EXPECT_EQ(Group(job.out, "(?:^|\n)" + Escaped(port) + " +([^\n]*\\S) +4 +[0-9.]+\n"),
                  printed)
            << job.out;
        // The board's result is its "finished" record; a "started" one comes before it.
        const std::string line =
            Group(logText, "(\\{\"time\":[^\n]*\"event\":\"finished\",\"port\":\"" + Escaped(port) +
                               "\"[^\n]*)");
        EXPECT_EQ(Group(line, "\"result\":\"([^\"]*)\""), printed) << line;
        EXPECT_EQ(Group(line, "\"exit_code\":([0-9]+)"), "4") << line;
    }
}

}  // namespace
}  // namespace tarvo::test
