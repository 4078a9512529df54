#include <gtest/gtest.h>

#include <set>

#include "cli/command_line.h"
#include "cli/exit_code.h"

namespace tarvo {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

CliOptions Parsed(const std::string& line) {
    const ParseOutcome outcome = ParseCommandLine(Words(line));
    EXPECT_TRUE(outcome.options) << line << ": " << outcome.error;
    return outcome.options.value_or(CliOptions{});
}

TEST(CommandLine, CommandsKeepTheirOrderAndTakeAFileOnlyWhereOneBelongs) {
    const CliOptions options = Parsed(
        "--port sim --device JK3 erase blank program app.s19 verify app.s19 read out.s19 dump");
    ASSERT_EQ(options.commands.size(), 6u);
    const std::vector<std::pair<CommandKind, std::string>> expected{
        {CommandKind::Erase, ""},          {CommandKind::Blank, ""},
        {CommandKind::Program, "app.s19"}, {CommandKind::Verify, "app.s19"},
        {CommandKind::Read, "out.s19"},    {CommandKind::Dump, ""}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options.commands[i].kind, expected[i].first) << i;
        EXPECT_EQ(options.commands[i].file, expected[i].second) << i;
        // Each program, and nothing else, is verified once it has programmed.
        EXPECT_EQ(options.commands[i].verifyAfter, expected[i].first == CommandKind::Program) << i;
    }
    const CliOptions told = Parsed("--port sim --device JK3 program a.s19 --no-verify program");
    EXPECT_FALSE(told.commands[0].verifyAfter);
    EXPECT_FALSE(told.commands[1].verifyAfter);
    EXPECT_FALSE(told.skipBytesOutside);
    EXPECT_TRUE(Parsed("--port sim --device JK3 --outside=skip program a.s19").skipBytesOutside);
}

TEST(CommandLine, ACommandWordAfterProgramIsTheNextCommandNotItsFile) {
    const CliOptions options = Parsed("--port sim --device jk1 read program verify x.s19");
    ASSERT_EQ(options.commands.size(), 3u);
    EXPECT_EQ(options.commands[0].file, "");
    EXPECT_EQ(options.commands[1].file, "");
    EXPECT_EQ(options.commands[2].file, "x.s19");

    // An option after a command is not its file; after "--" everything is a word.
    const CliOptions later = Parsed("--device JK3 read --port sim -- program -odd.s19");
    ASSERT_EQ(later.commands.size(), 2u);
    EXPECT_EQ(later.commands[0].file, "");
    EXPECT_EQ(later.port.kind, PortKind::Simulated);
    EXPECT_EQ(later.commands[1].file, "-odd.s19");
}

TEST(CommandLine, PortsDevicesAndSecurityOptions) {
    struct Case {
        std::string line;
        PortKind port;
        int portNumber;
        std::string path;
        int device;
        SecurityOption security;
    };
    const std::vector<Case> cases{
        {"--port com1 --device JK1 erase", PortKind::ComNumber, 1, "", 0,
         SecurityOption::LoadFromBuffer},
        {"--port=COM4 --device=68HC908JL3 --security blank erase", PortKind::ComNumber, 4, "", 2,
         SecurityOption::BlankCode},
        {"--port /dev/ttyUSB0 --device mc68hc908jk3 --security clear erase", PortKind::DevicePath,
         0, "/dev/ttyUSB0", 1, SecurityOption::ClearCode},
        // Names and serial numbers are looked up when the job runs.
        {"--port ttyUSB0 --device JK3 erase", PortKind::Named, 0, "ttyUSB0", 1,
         SecurityOption::LoadFromBuffer},
        {"--port serial:A50285BI --device JK3 erase", PortKind::Named, 0, "serial:A50285BI", 1,
         SecurityOption::LoadFromBuffer},
        {"--port sim --device jl3 --security=buffer erase", PortKind::Simulated, 0, "", 2,
         SecurityOption::LoadFromBuffer},
        {"--port sim --device JK3 --security 0011223344556677 read", PortKind::Simulated, 0, "", 1,
         SecurityOption::UserDefine},
        {"--port sim --device JK3 --security-file code.txt read", PortKind::Simulated, 0, "", 1,
         SecurityOption::UserDefine},
    };
    for (const Case& c : cases) {
        const CliOptions options = Parsed(c.line);
        EXPECT_EQ(options.port.kind, c.port) << c.line;
        EXPECT_EQ(options.port.number, c.portNumber) << c.line;
        EXPECT_EQ(options.port.path, c.path) << c.line;
        EXPECT_EQ(options.deviceIndex, c.device) << c.line;
        EXPECT_EQ(options.securityOption, c.security) << c.line;
    }
    const CliOptions user = Parsed("--port sim --device JK3 --security 0011223344556677 read");
    EXPECT_EQ(user.userSecurityCode,
              (SecurityBytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
}

TEST(CommandLine, FlagsAndTheSimulatedChipsOptions) {
    const CliOptions options = Parsed(
        "-q --force --port sim --sim-image a.s19 --sim-security FFFFFFFFFFFFFFFE --realtime "
        "--trace t.txt --device JK3 blank");
    EXPECT_EQ(options.verbosity, Verbosity::Quiet);
    EXPECT_TRUE(options.force);
    EXPECT_TRUE(options.realtime);
    EXPECT_EQ(options.simImage, "a.s19");
    EXPECT_EQ(options.simSecurity, (SecurityBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(options.tracePath, "t.txt");
    EXPECT_EQ(Parsed("-v --port sim --device JK3 blank").verbosity, Verbosity::Verbose);

    // A job that never reaches the chip needs neither port nor device.
    EXPECT_EQ(Parsed("dump").commands.size(), 1u);
    EXPECT_TRUE(Parsed("--help").help);
    EXPECT_TRUE(Parsed("--version").version);
    EXPECT_TRUE(Parsed("--list-ports").listPorts);
}

TEST(CommandLine, ShortNamesNoPortAndTheStandardStreams) {
    const CliOptions shortNames = Parsed("-p /dev/ttyUSB1 -d JL3 --json erase");
    EXPECT_EQ(shortNames.port.kind, PortKind::DevicePath);
    EXPECT_EQ(shortNames.port.path, "/dev/ttyUSB1");
    EXPECT_EQ(shortNames.deviceIndex, Parsed("--port sim --device JL3 erase").deviceIndex);
    EXPECT_TRUE(shortNames.json);

    // No --port: the job takes the only port there is when it runs.
    EXPECT_EQ(Parsed("-d JK3 erase").port.kind, PortKind::None);

    // "-" is a file name, standard input or output, also as raw binary with its address.
    const CliOptions streams = Parsed("-p sim -d JK3 program - verify -@0xEC00 read -");
    ASSERT_EQ(streams.commands.size(), 3u);
    EXPECT_EQ(streams.commands[0].file, "-");
    EXPECT_EQ(streams.commands[1].file, "-@0xEC00");
    EXPECT_EQ(streams.commands[2].file, "-");
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "no command"},
        {"--port sim --device JK3", "no command"},
        {"--port sim erase", "--device is needed"},
        {"--port com5 --device JK3 erase", "--port: expected"},
        {"--port serial: --device JK3 erase", "--port: expected"},
        {"--port sim --device JK2 erase", "--device: expected"},
        {"--port sim --device JK3 flash", "unknown command flash"},
        {"--port sim --device JK3 --bogus erase", "unknown option --bogus"},
        {"--port sim --device JK3 erase --port", "--port needs a value"},
        {"--port= --device JK3 erase", "--port needs a value"},
        {"--quiet=yes --port sim --device JK3 erase", "--quiet takes no value"},
        {"-q -v --port sim --device JK3 erase", "exclude each other: neither wins"},
        {"--port sim --device JK3 read - dump", "read - writes the image to standard output"},
        {"--json --port sim --device JK3 read -", "where --json writes too"},
        {"--json dump", "give dump without --json"},
        {"--security-file - --port sim --device JK3 program -", "both read standard input"},
        {"--security-file - --port sim --device JK3 verify -@0xEC00", "both read standard input"},
        {"--security blank --security-file f --port sim --device JK3 read", "exclude each other"},
        {"--port com1 --sim-image a.s19 --device JK3 erase", "need --port sim"},
        {"--port com1 --realtime --device JK3 erase", "need --port sim"},
        {"--port sim --device JK3 --security 0011 read", "--security: expected"},
        {"--port sim --sim-security xyz --device JK3 read", "--sim-security: expected"},
        {"--port sim --device JK3 --outside keep program a.s19",
         "--outside: expected refuse or skip"},
        {"--port sim --device JK3 --no-verify=yes program a.s19", "--no-verify takes no value"},
    };
    for (const auto& [line, message] : cases) {
        const ParseOutcome outcome = ParseCommandLine(Words(line));
        EXPECT_FALSE(outcome.options) << line;
        EXPECT_NE(outcome.error.find(message), std::string::npos)
            << line << " gave: " << outcome.error;
    }
}

// The line speed is the resident routine's: auto unless given with --session, an error without
// it, and each of the fast line's speeds taken as chosen.
TEST(CommandLine, TheLineSpeedBelongsToTheSessionAndTakesEachFastSpeed) {
    const std::string job = " -p sim -d JK3 erase";
    EXPECT_EQ(Parsed("--session" + job).lineSpeed, LineSpeedChoice::Auto());
    EXPECT_EQ(Parsed("--session --line-speed auto" + job).lineSpeed, LineSpeedChoice::Auto());
    EXPECT_EQ(Parsed("--line-speed=9600 --session" + job).lineSpeed, LineSpeedChoice::Fixed(9600));
    EXPECT_EQ(Parsed(job).lineSpeed, std::nullopt);

    const std::string needsSession =
        "--line-speed needs --session: without it every command is a run of its own through "
        "the chip's ROM monitor, which speaks 9600 baud only";
    const std::string notASpeed =
        "--line-speed: expected 9600, 19200, 38400 or 57600 (baud), or auto";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--line-speed 9600", needsSession},
        {"--line-speed auto", needsSession},
        {"--session --line-speed 115200", notASpeed},
        {"--session --line-speed 57,600", notASpeed},
        {"--session --line-speed AUTO", notASpeed},
        {"--session --line-speed 9600 --line-speed auto", "--line-speed is given more than once"},
    };
    for (const auto& [options, message] : cases) {
        const ParseOutcome outcome = ParseCommandLine(Words(options + job));
        EXPECT_FALSE(outcome.options) << options;
        EXPECT_EQ(outcome.error, message) << options;
    }
    for (unsigned faster : {19200u, 38400u, 57600u}) {
        EXPECT_EQ(Parsed("--session --line-speed " + std::to_string(faster) + job).lineSpeed,
                  LineSpeedChoice::Fixed(faster));
    }
    // Without the verify after program every speed stays open: the fast line's server programs
    // only a block whose bytes sum as sent.
    EXPECT_EQ(Parsed("--session --no-verify" + job).lineSpeed, LineSpeedChoice::Auto());
    EXPECT_EQ(Parsed("--session --no-verify --line-speed 57600" + job).lineSpeed,
              LineSpeedChoice::Fixed(57600));
}

TEST(CommandLine, ARepeatedOptionAndAnEmptyArgumentAreNamed) {
    using Args = std::vector<std::string>;
    const Args onJk3{"--port", "sim", "--device", "JK3"};
    const std::vector<std::pair<Args, std::string>> cases{
        {{"--device", "JK1", "--device", "JK3", "--port", "sim", "erase"},
         "--device is given more than once"},
        {{"--port", "sim", "--port=com1", "--device", "JK3", "erase"},
         "--port is given more than once"},
        {{"-p", "sim", "--port", "com1", "-d", "JK3", "erase"}, "--port is given more than once"},
        {{"-d", "JK1", "--device=JK3", "--port", "sim", "erase"},
         "--device is given more than once"},
        {{"--port", "sim", "--device", "JK3", "--security", "blank", "--security", "clear", "read"},
         "--security is given more than once"},
        {{"--port", "sim", "--device", "JK3", "--trace", "a", "--trace", "b", "erase"},
         "--trace is given more than once"},
        {{"--port", "sim", "--device", "JK3", "--sim-image", "a", "--sim-image", "b", "erase"},
         "--sim-image is given more than once"},
        {{"--port", "sim", "--device", "JK3", "read", ""}, "read: the file name is empty (\"\")"},
        {{"--port", "sim", "--device", "JK3", ""},
         "an empty argument (\"\") where a command was expected"},
        {{"--port", "sim", "--device", "JK3", "--trace", "", "erase"},
         "--trace needs a value: the argument after it is empty (\"\")"},
    };
    for (const auto& [args, message] : cases) {
        const ParseOutcome outcome = ParseCommandLine(args);
        EXPECT_FALSE(outcome.options) << message;
        EXPECT_EQ(outcome.error, message);
    }
    // Faults add up; a flag given twice is still the flag.
    const ParseOutcome faults =
        ParseCommandLine({"--port", "sim", "--device", "JK3", "--sim-fault", "drop=chip:3",
                          "--sim-fault", "checksum=EC00", "-v", "--verbose", "erase"});
    ASSERT_TRUE(faults.options) << faults.error;
    EXPECT_EQ(faults.options->simFaults.size(), 2u);
}

TEST(CommandLine, AMistypedSecurityCodeIsNeverQuotedBack) {
    // The code must not reach a terminal, a log or a screen share through an error message.
    const std::string code = "0123456789ABCDEF";
    for (const std::string& line :
         {"--port sim --device JK3 erase " + code, "--port sim --device JK3 --securty=" + code,
          "--port sim --device JK3 --security " + code + "00 read",
          "--port sim --device JK3 --sim-security " + code + "0 read"}) {
        const ParseOutcome outcome = ParseCommandLine(Words(line));
        EXPECT_FALSE(outcome.options) << line;
        EXPECT_EQ(outcome.error.find("0123456789"), std::string::npos) << outcome.error;
    }
}

TEST(ExitCodes, EveryWayARunCanFailHasACodeOfItsOwn) {
    const std::vector<RunResult> failures{RunResult::NoResponse,   RunResult::CommunicationError,
                                          RunResult::UserStopped,  RunResult::SecurityRefused,
                                          RunResult::NotBlank,     RunResult::VerifyMismatch,
                                          RunResult::ProgramError, RunResult::FileError};
    std::set<int> codes{ToInt(ExitCode::Internal), ToInt(ExitCode::Usage), ToInt(ExitCode::Port)};
    for (RunResult result : failures) {
        const int code = ToInt(ExitCodeFor(result));
        EXPECT_NE(code, 0);
        EXPECT_TRUE(codes.insert(code).second) << "shared code " << code;
    }
    EXPECT_EQ(ExitCodeFor(RunResult::Success), ExitCode::Success);
    EXPECT_EQ(ExitCodeFor(RunResult::UserStopped), ExitCode::Stopped);
    // The table --help prints covers every code there is.
    EXPECT_EQ(ExitCodeTable().size(), codes.size() + 1);
}

}  // namespace
}  // namespace tarvo
