// The production line's parts without a chip: the options taken out of a one-port job, where
// a serial number may go and how it enters a file's records, the board log's CRC, lines and
// lock, the state file of the next number, and the exit code's rule.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "cli/board_record.h"
#include "cli/command_line.h"
#include "cli/option_table.h"
#include "cli/serial_number.h"
#include "image/device_table.h"
#include "production_line/board_log.h"
#include "production_line/gang_options.h"
#include "production_line/gang_summary.h"
#include "production_line/serial_state_file.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using Args = std::vector<std::string>;

TEST(GangOptions, PortsAreCollectedAndEveryOtherOptionKeepsItsValue) {
    const GangParse parsed =
        ParseGangArguments({"--port", "ttyUSB0", "--trace", "--port", "--ports=ttyUSB1,serial:A5",
                            "--device", "JK3", "--log", "l.json", "--repeat", "program", "a.s19"});
    ASSERT_TRUE(parsed.arguments) << parsed.error;
    EXPECT_EQ(parsed.arguments->ports, (Args{"ttyUSB0", "ttyUSB1", "serial:A5"}));
    EXPECT_EQ(parsed.arguments->logPath, "l.json");
    EXPECT_TRUE(parsed.arguments->repeat);
    // --trace's value is "--port", as the one-port job reads it; the first port comes first.
    EXPECT_EQ(parsed.arguments->targetArgs, (Args{"--port", "ttyUSB0", "--trace", "--port",
                                                  "--device", "JK3", "program", "a.s19"}));
    EXPECT_TRUE(IsGangJob({"--port", "a", "--port", "b", "erase"}));
    // The short name is the same row: each spelling adds a port.
    EXPECT_TRUE(IsGangJob({"-p", "a", "-p", "b", "erase"}));
    EXPECT_TRUE(IsGangJob({"-p", "a", "--port", "b", "erase"}));
    EXPECT_EQ(ParseGangArguments({"-p", "a", "--port=b", "erase"}).arguments->ports,
              (Args{"a", "b"}));
    EXPECT_FALSE(IsGangJob({"--port", "a", "erase", "--", "--repeat"}));

    const std::vector<std::pair<Args, std::string>> mistakes{
        {{"--port", "a", "--ports", "b,a", "erase"}, "--port a is given more than once"},
        {{"--ports", "a,,b", "erase"}, "--ports: an empty port name in \"a,,b\""},
        {{"--port", "a", "--log", "x", "--log", "y", "erase"}, "--log is given more than once"},
        {{"--port", "a", "--repeat=1", "erase"}, "--repeat takes no value"},
        {{"--port", "a", "erase", "--serial"}, "--serial needs a value"},
    };
    for (const auto& [args, error] : mistakes) {
        const GangParse wrong = ParseGangArguments(args);
        EXPECT_FALSE(wrong.arguments) << error;
        EXPECT_EQ(wrong.error, error);
    }
}

// Both parsers read the arguments one way: a one-port option's value is taken whole by the
// production line's parser too, whatever it looks like, so `--report --log diagnose` is a
// diagnosis reported to the file "--log", never a production line logging to "diagnose".
TEST(GangOptions, AOnePortOptionsValueIsNeverReadAsAProductionLineOption) {
    for (const OptionSpec& option : CliOptionTable()) {
        if (!option.takesValue() || option.id == OptionId::Port ||
            IsProductionLineOption(option.id)) {
            continue;
        }
        const Args args{std::string(option.longName), "--log", "diagnose"};
        const GangParse parsed = ParseGangArguments(args);
        ASSERT_TRUE(parsed.arguments) << option.longName << ": " << parsed.error;
        EXPECT_TRUE(parsed.arguments->logPath.empty()) << option.longName;
        EXPECT_EQ(parsed.arguments->targetArgs, args) << option.longName;
        EXPECT_FALSE(IsGangJob(args)) << option.longName;
    }
    const ParseOutcome diagnose =
        ParseCommandLine({"--port", "sim", "--device", "JK3", "--report", "--log", "diagnose"});
    ASSERT_TRUE(diagnose.options) << diagnose.error;
    EXPECT_EQ(diagnose.options->reportPath, "--log");
    EXPECT_EQ(diagnose.options->commands.size(), 1u);
    // The production line's options are its own: a one-port parse does not know them.
    for (const OptionSpec& option : CliOptionTable()) {
        if (IsProductionLineOption(option.id)) {
            EXPECT_EQ(ParseCommandLine({std::string(option.longName), "erase"}).error,
                      "unknown option " + std::string(option.longName));
        }
    }
}

TEST(SerialNumber, TheTextAndThePlaceAreChecked) {
    std::string why;
    const auto serial = ParseSerialNumberSpec("0xFBF0:0x10:5:3", why);
    ASSERT_TRUE(serial) << why;
    EXPECT_EQ(serial->address, 0xFBF0);
    EXPECT_EQ(serial->start, 16u);
    EXPECT_EQ(serial->step, 5u);
    EXPECT_EQ(serial->bytes, 3);
    for (const std::string text :
         {"FBF0", "FBF0:1:2:3:4", "FBF0:x", "FBF0:1:0", "FBF0:1:1:9", "10000:1", "FBF0:256:1:1"}) {
        EXPECT_FALSE(ParseSerialNumberSpec(text, why)) << text;
        EXPECT_TRUE(why.starts_with("--serial:")) << why;
    }

    CurrentDevice jk1;
    jk1.FlashStart = 0xF600;
    const std::vector<std::pair<std::string, std::string>> places{
        {"$F600:1", ""},
        {"$FFF4:1", ""},
        {"$FBFF:1", "outside"},  // two bytes: $FBFF..$FC00
        {"$EC00:1", "outside"},
        {"$FFF5:1", "security bytes"},
        {"$FFFC:1:1:4", "security bytes"},
        {"$FFFF:1", "runs past $FFFF"},
    };
    for (const auto& [text, problem] : places) {
        const auto place = ParseSerialNumberSpec(text, why);
        ASSERT_TRUE(place) << text;
        const std::string found = SerialNumberPlaceProblem(*place, jk1);
        EXPECT_EQ(found.empty(), problem.empty()) << text << ": " << found;
        EXPECT_NE(found.find(problem), std::string::npos) << text << ": " << found;
    }
}

std::vector<ImageRecord> Walk(KeptRecords& records) {
    std::vector<ImageRecord> lines;
    EXPECT_TRUE(records.start());
    while (auto record = records.nextRecord()) {
        lines.push_back(*record);
    }
    return lines;
}

TEST(SerialNumber, GoesInPlaceOfTheFilesBytesAndAsOneMoreRecordForTheRest) {
    KeptRecords file;
    std::string error;
    // The file gives $FBF0 but not $FBF1 of a two-byte number.
    ImageRecord record{RecordKind::Data, 1, 6, 0xFBEE, {0x11, 0x22, 0x33}};
    ASSERT_TRUE(file.keep(record, error));
    std::string why;
    const SerialNumberSpec serial = *ParseSerialNumberSpec("FBF0:4660", why);  // $1234
    EXPECT_EQ(SerialBytesInRecords(file, serial), 1);

    const auto copy = TargetRecords(file, &serial, 0x1234, error);
    ASSERT_TRUE(copy) << error;
    const std::vector<ImageRecord> lines = Walk(*copy);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].address, 0xFBEE);
    EXPECT_EQ(lines[0].data, (std::vector<std::uint8_t>{0x11, 0x22, 0x12}));
    EXPECT_EQ(lines[1].address, 0xFBF1);
    EXPECT_EQ(lines[1].count, 4);
    EXPECT_EQ(lines[1].data, (std::vector<std::uint8_t>{0x34}));
    // Without a number the copy is the file; the file itself is left as it was.
    EXPECT_EQ(Walk(*TargetRecords(file, nullptr, 0, error)).size(), 1u);
    EXPECT_EQ(Walk(file)[0].data, record.data);
}

TEST(BoardRecord, TheCrcCoversTheRangesButNeverTheSecurityBytes) {
    ImageBuffer image;
    image.bytes().fill(0xFF);
    CurrentDevice jk1;
    jk1.FlashStart = 0xF600;
    // zlib's crc32 of the JK1's flash and vectors erased, $FFF6..$FFFD left out.
    EXPECT_EQ(DeviceRangesCrc32(image, jk1), 0x124D7ABFu);
    image[0xFFF6] = 0x12;
    image[0xFFFD] = 0x34;
    image[0xF000] = 0x00;  // outside the ranges
    EXPECT_EQ(DeviceRangesCrc32(image, jk1), 0x124D7ABFu);
    image[0xFFFE] = 0x00;
    EXPECT_NE(DeviceRangesCrc32(image, jk1), 0x124D7ABFu);

    BoardRecord board;
    board.port = "/dev/ttyUSB0";
    board.result = "Verify Error Address : $F61F";
    board.commands = {"program \"a\".s19"};
    board.serialNumber = 7;
    const std::string json = BoardRecordJson(board);
    EXPECT_NE(json.find("\"commands\":[\"program \\\"a\\\".s19\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"adapter_serial\":null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"serial_number\":7}"), std::string::npos) << json;
}

TEST(BoardRecord, AStartedAndAFinishedLineAreJsonWhateverBytesTheNamesHold) {
    BoardRecord finished;
    finished.port = "/dev/serial/by-id/usb-\xff";
    // UTF-8 kept; a Latin-1 name, a sequence cut short and an overlong "/" are no UTF-8.
    finished.commands = {"program caf\xc3\xa9.s19", "verify \xe9t\xe9.s19", "program cut\xe2\x82",
                         "verify \xc0\xaf"};
    finished.result = "Device Verify Complete...";
    finished.serialNumber = 41;
    BoardRecord started = finished;
    started.event = BoardEvent::Started;
    for (const BoardRecord& record : {started, finished}) {
        const std::string json = BoardRecordJson(record);
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << json;
        const QJsonObject line = document.object();
        const bool isStarted = record.event == BoardEvent::Started;
        EXPECT_EQ(line["event"].toString(), isStarted ? "started" : "finished") << json;
        EXPECT_EQ(line["serial_number"].toInt(), 41) << json;
        EXPECT_EQ(line.contains("result"), !isStarted) << json;
        EXPECT_EQ(line.contains("exit_code"), !isStarted) << json;
        EXPECT_EQ(line["port"].toString().toStdString(), "/dev/serial/by-id/usb-\\xFF");
        const QJsonArray commands = line["commands"].toArray();
        ASSERT_EQ(commands.size(), 4) << json;
        EXPECT_EQ(commands[0].toString().toStdString(), "program caf\xc3\xa9.s19");
        EXPECT_EQ(commands[1].toString().toStdString(), "verify \\xE9t\\xE9.s19");
        EXPECT_EQ(commands[2].toString().toStdString(), "program cut\\xE2\\x82");
        EXPECT_EQ(commands[3].toString().toStdString(), "verify \\xC0\\xAF");
    }
}

TEST(BoardLog, ARecordWaitsForAnotherJobsRecordButNotForALockHeldForGood) {
    testing::TempFolder folder;
    const std::string path = folder.writeText("boards.log", "");
    BoardLog log;
    ASSERT_FALSE(log.open(path));
    // Another job sharing the log, in the middle of its own record.
    const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::thread otherRecordEnds([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::flock(other, LOCK_UN);
    });
    std::string why;
    EXPECT_TRUE(log.append("{\"a\":1}", why)) << why;
    otherRecordEnds.join();

    // A lock that is never let go: the record fails with the reason, and ends no wait for ever.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_FALSE(log.append("{\"b\":2}", why));
    EXPECT_NE(why.find("another program holds its lock"), std::string::npos) << why;
    ::close(other);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"a\":1}\n");
}

TEST(SerialStateFile, KeepsTheNextNumberAndOneJobAtATime) {
    testing::TempFolder folder;
    const std::string path = folder.pathOf("serial.state");
    std::string why;
    {
        auto state = SerialStateFile::open(path, 1000, why);
        ASSERT_TRUE(state) << why;
        EXPECT_EQ(state->next(), 1000u);
        EXPECT_FALSE(SerialStateFile::open(path, 1000, why)) << "a second job";
        EXPECT_NE(why.find("in use by another job"), std::string::npos) << why;
        ASSERT_TRUE(state->store(1004, why)) << why;
    }
    auto again = SerialStateFile::open(path, 1000, why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->next(), 1004u) << "the file wins over START";
    std::ofstream(folder.pathOf("bad.state")) << "twelve\n";
    EXPECT_FALSE(SerialStateFile::open(folder.pathOf("bad.state"), 1, why));
}

TEST(GangExitCode, ZeroOnlyWhenAllSucceededElseTheFirstFailureInPortOrder) {
    using Row = GangSummaryRow;
    const std::vector<Row> good{{"a", "", ExitCode::Success, 1}, {"b", "", ExitCode::Success, 1}};
    const std::vector<Row> mixed{{"a", "", ExitCode::Success, 1},
                                 {"b", "", ExitCode::NoResponse, 1},
                                 {"c", "", ExitCode::SecurityRefused, 1}};
    EXPECT_EQ(GangExitCode(good, false), ExitCode::Success);
    EXPECT_EQ(GangExitCode(mixed, false), ExitCode::NoResponse);
    EXPECT_EQ(GangExitCode(good, true), ExitCode::Stopped);
    EXPECT_EQ(GangSummaryTable(mixed).substr(0, 23), "port  result  exit  sec");
}

}  // namespace
}  // namespace tarvo
