// tarvo-cli --json end to end: standard output holds JSON objects, one a line, that a CI
// system or a station's software reads instead of the text; and --verbose's figures.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

#include "cli_process.h"

namespace tarvo::test {
namespace {

// Each line of `out` as a JSON object; a line that is none fails the test.
std::vector<QJsonObject> JsonLines(const std::string& out) {
    std::vector<QJsonObject> objects;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << "not JSON: " << line;
        EXPECT_TRUE(document.isObject()) << "not an object: " << line;
        objects.push_back(document.object());
    }
    return objects;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(CliJson, EveryLineIsAnObjectAndTheLastIsTheResultWithTheExitCodeAndStatus) {
    const std::string blink = SourcePath("examples/blink.s19");
    const std::vector<std::string> onJK3{"--json", "--port", "sim", "--device", "JK3"};
    const struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string status;  // the result's "status", or its "error" when there is no status
        std::vector<std::string> addresses;
    } cases[]{
        {{"program", blink, "verify", blink}, 0, "Device Verify Complete...", {}},
        {{"verify", blink}, 9, "Verify Error Address : $EC00", {"$EC00"}},
        {{"--sim-fault", "no-program=EC10", "--no-verify", "program", blink, "verify", blink},
         9,
         "Verify Error Address : $EC10",
         {"$EC10"}},
        // Program verifies what it programmed: the byte the chip did not take is its error.
        {{"--sim-fault", "no-program=EC10", "program", blink, "verify", blink},
         10,
         "Program Error Address : $EC10",
         {"$EC10"}},
        // The chip's code is blank; this one is refused, and never shown.
        {{"--security", "0123456789ABCDEF", "verify", blink}, 7, "Security Code Not Correct", {}},
        {{"verify", "no-such-file.s19"}, 3, "Open File Error!!!", {}},
        {{"--bogus", "erase"}, 2, "unknown option --bogus", {}},
    };
    const std::set<QString> kinds{"job", "step", "progress", "status", "message", "result"};
    for (const Case& c : cases) {
        std::vector<std::string> args = onJK3;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult run = RunCli(args);
        const std::string what = c.args.front() + " ... gave:\n" + run.out;
        EXPECT_EQ(run.exitCode, c.exitCode) << what << run.err;
        const std::vector<QJsonObject> lines = JsonLines(run.out);
        ASSERT_FALSE(lines.empty()) << what;

        QString step;  // the step started and not yet ended
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QJsonObject& line = lines[i];
            const QString type = line["type"].toString();
            EXPECT_TRUE(kinds.contains(type)) << what;
            EXPECT_EQ(type == "result", i + 1 == lines.size()) << "one result, the last: " << what;
            if (type == "step" && line["event"] == "start") {
                EXPECT_TRUE(step.isEmpty()) << what;
                step = line["step"].toString();
            } else if (type == "step") {
                EXPECT_EQ(line["step"].toString(), step) << what;
                step.clear();
            } else if (type == "progress") {
                EXPECT_EQ(line["step"].toString(), step) << what;
                EXPECT_GT(line["total"].toInt(), 0) << what;
                EXPECT_LE(line["done"].toInt(), line["total"].toInt()) << what;
            }
        }
        EXPECT_TRUE(step.isEmpty()) << "a step without its end: " << what;

        const QJsonObject result = lines.back();
        EXPECT_EQ(result["exit_code"].toInt(-1), c.exitCode) << what;
        EXPECT_EQ(result["ok"].toBool(), c.exitCode == 0) << what;
        ASSERT_TRUE(result["status"].isString()) << what;
        const QString said = result["status"].toString() + " " + result["error"].toString();
        EXPECT_TRUE(said.contains(QString::fromStdString(c.status))) << what;
        QStringList addresses;
        for (const auto& address : result["addresses"].toArray()) {
            addresses << address.toString();
        }
        QStringList expected;
        for (const std::string& address : c.addresses) {
            expected << QString::fromStdString(address);
        }
        EXPECT_EQ(addresses, expected) << what;

        for (const char* secret : {"0123456789abcdef", "01 23 45 67", "$01,$23"}) {
            EXPECT_EQ(Lower(run.out).find(secret), std::string::npos) << what;
            EXPECT_EQ(Lower(run.err).find(secret), std::string::npos) << run.err;
        }
    }
}

TEST(CliJson, TheJobsStepsCarryTheirTimesBytesAndRates) {
    const CliResult run = RunCli({"--json", "-p", "sim", "-d", "JK3", "--sim-image",
                                  SourcePath("examples/blink.s19"), "erase", "blank"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<QJsonObject> lines = JsonLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["type"], "job");
    EXPECT_EQ(lines.front()["port"], "sim");
    EXPECT_EQ(lines.front()["device"], "68HC908JK3");
    EXPECT_EQ(lines.front()["commands"].toArray().size(), 2);
    std::vector<QJsonObject> ends;
    for (const QJsonObject& line : lines) {
        if (line["type"] == "step" && line["event"] == "end") {
            ends.push_back(line);
        }
    }
    ASSERT_EQ(ends.size(), 2u) << run.out;
    for (const QJsonObject& end : ends) {
        EXPECT_EQ(end["exit_code"].toInt(-1), 0);
        EXPECT_GT(end["seconds"].toDouble(), 0) << "the simulated chip's clock runs";
    }
    // The blank check reads every byte of both ranges ($1000 and $30 bytes), as the gauge
    // counts them: its range is one step short of each range's size.
    EXPECT_EQ(ends[1]["step"], "blank");
    EXPECT_GE(ends[1]["bytes"].toInt(), 0x1000 + 0x30 - 2);
    EXPECT_LE(ends[1]["bytes"].toInt(), 0x1000 + 0x30);
    EXPECT_GT(ends[1]["bytes_per_second"].toDouble(), 0);
    // The text went to standard error.
    EXPECT_NE(run.err.find("Device is....Blank"), std::string::npos) << run.err;
}

// A job on the resident routine says which speed it kept for the operator's choice.
TEST(CliVerbose, ASessionSaysWhichLineSpeedItKept) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{},
         "Line speed: up to 57600 baud for program blocks and reads once the resident routine "
         "runs, for --line-speed auto (the fastest whose handshake passes: 57600, 38400, 19200, "
         "else "
         "9600)\n"},
        {{"--line-speed", "9600"},
         "Line speed: up to 9600 baud for program blocks and reads once the resident routine "
         "runs, for --line-speed 9600 (as chosen)\n"},
    };
    for (const auto& [options, line] : cases) {
        std::vector<std::string> args{"-v", "--session", "-p", "sim", "-d", "JK3"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("erase");
        const CliResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    }
    // Without --session there is no such speed to tell of.
    const CliResult perRun = RunCli({"-v", "-p", "sim", "-d", "JK3", "erase"});
    EXPECT_EQ(perRun.out.find("Line speed:"), std::string::npos) << perRun.out;
}

TEST(CliVerbose, NamesThePortTheChipTheLineSpeedAndEachStepsTimeAndRate) {
    const CliResult run = RunCli({"-v", "-p", "sim", "-d", "JK3", "erase", "blank"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Port: sim, simulated, unpaced"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Device: 68HC908JK3"), std::string::npos) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\nerase: [0-9]+\\.[0-9]{2} s\n")))
        << run.out;
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("\nblank: [0-9]+\\.[0-9]{2} s, 414[2-4] bytes, [0-9]+ B/s\n")))
        << run.out;
}

}  // namespace
}  // namespace tarvo::test
