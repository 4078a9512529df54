// tarvo-cli end to end: the files a job names are never destroyed, never waited on and never
// quoted where their name is a code, whatever the operator types.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class CliFileSafety : public ::testing::Test {
protected:
    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--port", "sim", "--device", "JK3"});
        return RunCli(args);
    }
    // Nothing ran: the target was never powered, so no status text of a run shows.
    static void expectNothingRan(const CliResult& result) {
        EXPECT_EQ(result.out.find("Initial Device Waiting...."), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("Complete"), std::string::npos) << result.out;
    }

    TempFolder folder_;
    std::string app_ = folder_.writeText("app.s19", S1Record(0xEC00, {1, 2, 3, 4}));
    std::string key_ = folder_.writeText("board.key", "0102030405060708\n");
};

TEST_F(CliFileSafety, TheTraceNeverWritesOverAFileOfTheJobNorAnExistingFileWithoutForce) {
    fs::create_directory(folder_.pathOf("sub"));
    const std::string linked = folder_.pathOf("linked.s19");
    fs::create_hard_link(app_, linked);
    const std::string viaLink = folder_.pathOf("via-link.key");
    fs::create_symlink(key_, viaLink);
    const std::string fresh = folder_.pathOf("fresh.s19");  // not there yet
    const std::string old = folder_.writeText("old-trace.txt", "an earlier trace\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--trace", app_, "erase", "program", app_}, app_ + " is the file of program"},
        {{"--force", "--trace", app_, "program", app_}, app_ + " is the file of program"},
        {{"--trace", folder_.pathOf("sub/../app.s19"), "verify", app_},
         "sub/../app.s19 is the file of verify"},
        {{"--trace", linked, "program", app_}, linked + " is the file of program"},
        {{"--trace", viaLink, "--security-file", key_, "read"}, " is the --security-file"},
        {{"--trace", app_, "--sim-image", app_, "read"}, app_ + " is the --sim-image"},
        {{"--trace", fresh, "read", fresh}, fresh + " is the file of read"},
        {{"--trace", old, "read"}, old + " exists; give --force to replace it"},
        {{"--trace", folder_.pathOf("sub"), "read"}, "it is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        const CliResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 3) << c.message << "\n" << result.err;
        EXPECT_NE(result.err.find("tarvo-cli: --trace: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        expectNothingRan(result);
        EXPECT_EQ(Contents(app_), S1Record(0xEC00, {1, 2, 3, 4})) << c.message;
        EXPECT_EQ(Contents(key_), "0102030405060708\n") << c.message;
        EXPECT_EQ(Contents(old), "an earlier trace\n") << c.message;
        EXPECT_FALSE(fs::exists(fresh)) << c.message;
    }

    // With --force an earlier trace of its own is replaced, and the job runs.
    const CliResult forced = run({"--force", "--trace", old, "program", app_});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(Contents(old).find("DTR on"), std::string::npos);
}

TEST_F(CliFileSafety, ReadReplacesOnlyARegularFileOrALinkToOne) {
    const std::string pipe = folder_.pathOf("pipe.s19");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string dangling = folder_.pathOf("dangling.s19");
    fs::create_symlink(folder_.pathOf("nowhere.s19"), dangling);
    fs::create_directory(folder_.pathOf("folder.s19"));
    struct Case {
        std::string path;
        std::string why;
    };
    const std::vector<Case> cases{
        {pipe, "it is a named pipe, not a regular file"},
        {dangling, "it is a symbolic link to a missing file"},
        {folder_.pathOf("folder.s19"), "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        for (bool force : {false, true}) {
            std::vector<std::string> args{"read", c.path};
            if (force) {
                args.insert(args.begin(), "--force");
            }
            const CliResult result = run(args);
            EXPECT_EQ(result.exitCode, 3) << c.path << " " << force << "\n" << result.err;
            EXPECT_NE(result.err.find("read: cannot write " + c.path + ": " + c.why),
                      std::string::npos)
                << result.err;
            expectNothingRan(result);
        }
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(folder_.pathOf("nowhere.s19")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A link to a regular file is followed: the file is replaced, the link kept.
    const std::string target = folder_.writeText("target.s19", "old\n");
    const std::string link = folder_.pathOf("link.s19");
    fs::create_symlink(target, link);
    const CliResult replaced = run({"--force", "read", link});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Contents(target).find("S1"), std::string::npos);
}

TEST_F(CliFileSafety, AFileAnEarlierReadWroteRunsAsWrittenUnderAnyOfItsNames) {
    // The chip holds the example; the file holds four other bytes until the job's read.
    const std::string chip = SourcePath("examples/blink.s19");
    const std::string file = folder_.pathOf("x.s19");
    const std::string link = folder_.pathOf("link.s19");
    fs::create_symlink(file, link);
    const std::string back = folder_.pathOf("back.s19");
    for (const std::string& name : {file, folder_.pathOf("./x.s19"), link}) {
        folder_.writeText("x.s19", S1Record(0xEC00, {1, 2, 3, 4}));
        // Verify compares the chip with what the read wrote, not with what the file held.
        const CliResult verified =
            run({"--sim-image", chip, "--force", "read", file, "verify", name});
        EXPECT_EQ(verified.exitCode, 0) << name << "\n" << verified.err;
        EXPECT_NE(verified.out.find("Device Verify Complete..."), std::string::npos) << name;

        folder_.writeText("x.s19", S1Record(0xEC00, {1, 2, 3, 4}));
        const CliResult programmed = run(
            {"--sim-image", chip, "--force", "read", file, "erase", "program", name, "read", back});
        ASSERT_EQ(programmed.exitCode, 0) << name << "\n" << programmed.err;
        const auto chipBack = S19Bytes(back);
        for (const auto& [address, value] : S19Bytes(chip)) {
            ASSERT_EQ(chipBack.at(address), value) << name << " $" << std::hex << address;
        }
    }

    // A file written twice under two names is refused before the run, as under one.
    const std::string fresh = folder_.pathOf("fresh.s19");
    const CliResult twice = run({"read", fresh, "read", folder_.pathOf("./fresh.s19")});
    EXPECT_EQ(twice.exitCode, 3) << twice.err;
    EXPECT_NE(twice.err.find("is written twice in this job; give --force to allow it"),
              std::string::npos)
        << twice.err;
    expectNothingRan(twice);
}

TEST_F(CliFileSafety, TheBoardLogAndTheSerialStateAreNoOtherFileOfTheJob) {
    const std::string linked = folder_.pathOf("linked.s19");
    fs::create_hard_link(app_, linked);
    const std::string state = folder_.writeText("line.st", "1000\n");
    const std::string trace = folder_.pathOf("trace.txt");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--log", app_, "program", app_}, "--log: " + app_ + " is the file of program"},
        {{"--log", linked, "erase", "verify", app_}, "--log: " + linked + " is the file of verify"},
        {{"--log", key_, "--security-file", key_, "erase"},
         "--log: " + key_ + " is the --security-file"},
        {{"--log", trace, "--trace", trace, "erase"}, "--log: " + trace + " is the --trace file"},
        {{"--log", state, "--serial", "$FBF0:1", "--serial-state", state, "program", app_},
         "--log: " + state + " is the --serial-state file"},
        {{"--log", state + ".lock", "--serial", "$FBF0:1", "--serial-state", state, "program",
          app_},
         "--log: " + state + ".lock is the --serial-state file's lock"},
        {{"--serial-state", app_, "--serial", "$FBF0:1", "program", app_},
         "--serial-state: " + app_ + " is the file of program"},
    };
    for (const Case& c : cases) {
        // A port that is not there: the check comes before any port is looked for.
        std::vector<std::string> args{"--port", "/dev/tarvo-no-such-port", "--device", "JK3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 3) << c.message << "\n" << result.err;
        EXPECT_NE(result.err.find("tarvo-cli: " + c.message + "; the "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(" never writes over a file of the job"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("Cannot open the port"), std::string::npos) << result.err;
        EXPECT_EQ(Contents(app_), S1Record(0xEC00, {1, 2, 3, 4})) << c.message;
        EXPECT_EQ(Contents(key_), "0102030405060708\n") << c.message;
        EXPECT_EQ(Contents(state), "1000\n") << c.message;
        EXPECT_FALSE(fs::exists(trace)) << c.message;
    }
}

TEST_F(CliFileSafety, KeyFileAndChipImageAreReadOnlyFromRegularFilesOfBoundedSize) {
    const std::string pipe = folder_.pathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = folder_.pathOf("huge.key");
    {
        std::ofstream out(huge);
        out << std::string(70 * 1024, '#') << "\n0102030405060708\n";
    }
    struct Case {
        std::string option;
        std::string path;
        std::string why;
    };
    const std::vector<Case> cases{
        {"--security-file", pipe, "it is a named pipe, not a regular file"},
        {"--security-file", "/dev/zero", "it is a device, not a regular file"},
        {"--security-file", "/dev/urandom", "it is a device, not a regular file"},
        {"--security-file", folder_.path().string(), "it is a folder, not a regular file"},
        {"--security-file", huge, "larger than 65536 bytes"},
        {"--sim-image", pipe, "a device or a pipe, not a regular file"},
        {"--sim-image", "/dev/zero", "a device or a pipe, not a regular file"},
        {"--sim-image", folder_.path().string(), "a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        const CliResult result = run({c.option, c.path, "read"});
        EXPECT_EQ(result.exitCode, 3) << c.option << " " << c.path << "\n" << result.err;
        EXPECT_NE(result.err.find("tarvo-cli: " + c.option + ": "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.path), std::string::npos) << result.err;
        expectNothingRan(result);
    }
}

TEST_F(CliFileSafety, ACodeGivenWhereTheKeyFilesNameBelongsIsNeverQuoted) {
    for (const std::string code : {"A1B2C3D4E5F60718", "a1:b2:c3:d4:e5:f6:07:18"}) {
        const CliResult result = run({"--security-file", code, "read"});
        EXPECT_EQ(result.exitCode, 3) << result.err;
        EXPECT_NE(result.err.find("looks like a security code, not shown"), std::string::npos)
            << result.err;
        for (const std::string& shown : {result.out, result.err}) {
            EXPECT_EQ(shown.find("A1B2"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("a1:b2"), std::string::npos) << shown;
        }
    }
}

// A firmware file named like a code (the code typed where the file's name belongs): the job
// runs, and its status lines and its trace name the file without the digits.
TEST_F(CliFileSafety, AFileNamedLikeACodeIsNeverQuotedInTheStatusNorTheTrace) {
    const std::string named = folder_.writeText("1A2B3C4D5E6F7081", S1Record(0xEC00, {1, 2, 3, 4}));
    const std::string trace = folder_.pathOf("trace.txt");
    const CliResult result = run({"--trace", trace, "program", named, "verify", named});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string masked = "(a name that looks like a security code, not shown)";
    EXPECT_NE(result.out.find("Programming Device From File \"" + masked + "\""), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Verifying Device From File \"" + masked + "\""), std::string::npos)
        << result.out;
    for (const std::string& shown : {result.out, result.err, Contents(trace)}) {
        EXPECT_EQ(shown.find("1A2B3C4D5E6F7081"), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace tarvo::test
