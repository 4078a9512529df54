// tarvo-cli end to end with files in other formats: the example program as SDCC writes it in
// Intel HEX and in S19 programs, verifies and reads back the same chip; a binary file at its
// load address; a malformed Intel HEX line stops the job before the target is powered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "formats/image_file_name.h"
#include "formats/srecord_records.h"
#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

namespace tarvo::test {
namespace {

using testing::TempFolder;

const std::vector<std::string> kOnJK3{"--port", "sim", "--device", "JK3"};

std::vector<std::string> OnJK3(const std::vector<std::string>& rest) {
    std::vector<std::string> args = kOnJK3;
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// A file's bytes by address, read through libsrecord or the S19 reader's own rules.
std::map<std::uint16_t, std::uint8_t> FileBytes(const std::string& path, ImageFormat format) {
    std::map<std::uint16_t, std::uint8_t> bytes;
    SrecordFileRecords records(path, format);
    EXPECT_TRUE(records.start()) << records.problem();
    while (auto line = records.nextRecord()) {
        EXPECT_EQ(line->kind, RecordKind::Data) << records.problem();
        for (std::size_t i = 0; i < line->data.size(); ++i) {
            bytes[static_cast<std::uint16_t>(line->address + i)] = line->data[i];
        }
    }
    return bytes;
}

std::string WholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ExampleImage(const std::string& extension) {
    const std::string folder = TARVO_EXAMPLE_DIR;
    return folder.empty() ? std::string() : folder + "/blink." + extension;
}

TEST(FormatsCliTest, TheExampleAsIhxAndAsS19ProgramsVerifiesAndReadsBackAlike) {
    if (ExampleImage("ihx").empty()) {
        GTEST_SKIP() << "sdcc is not installed: the example cannot be compiled";
    }
    TempFolder folder;
    std::map<std::string, std::string> readBack;
    for (const std::string extension : {"ihx", "s19"}) {
        const std::string image = ExampleImage(extension);
        const std::string out = folder.pathOf("back-" + extension + ".hex");
        const CliResult result = RunCli(OnJK3({"program", image, "verify", image, "read", out}));
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("Device Program Complete..."), std::string::npos);
        EXPECT_NE(result.out.find("Device Verify Complete..."), std::string::npos);
        readBack[extension] = WholeFile(out);
    }
    // Read FILE.hex writes Intel HEX; both chips hold the same bytes, those of the program.
    ASSERT_EQ(readBack["ihx"].substr(0, 1), ":");
    EXPECT_EQ(readBack["ihx"], readBack["s19"]);
    const auto chip = FileBytes(folder.pathOf("back-ihx.hex"), ImageFormat::IntelHex);
    const auto program = FileBytes(ExampleImage("ihx"), ImageFormat::IntelHex);
    ASSERT_FALSE(program.empty());
    for (const auto& [address, value] : program) {
        EXPECT_EQ(chip.at(address), value) << std::hex << address;
    }
}

TEST(FormatsCliTest, BinaryAtItsLoadAddress) {
    TempFolder folder;
    const std::string bin = folder.writeText("code.bin", std::string("\x45\x01\x00\x94", 4));
    const CliResult result =
        RunCli(OnJK3({"program", bin + "@0xEC10", "read", folder.pathOf("c.hex")}));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto chip = FileBytes(folder.pathOf("c.hex"), ImageFormat::IntelHex);
    EXPECT_EQ(chip.at(0xEC0F), 0xFF);
    EXPECT_EQ(chip.at(0xEC10), 0x45);
    EXPECT_EQ(chip.at(0xEC13), 0x94);
    EXPECT_EQ(chip.at(0xEC14), 0xFF);

    // The same file programmed where the chip has no flash is left out and named.
    const CliResult outside =
        RunCli(OnJK3({"verify", bin + "@0xEC10", "program", bin + "@0x0080"}));
    EXPECT_EQ(outside.exitCode, 3) << outside.out << outside.err;
    EXPECT_NE(outside.err.find("holds no data for the 68HC908JK3"), std::string::npos)
        << outside.err;

    const CliResult unplaced = RunCli(OnJK3({"program", bin}));
    EXPECT_EQ(unplaced.exitCode, 3);
    EXPECT_NE(unplaced.err.find("Open File Error!!! "), std::string::npos) << unplaced.err;
    EXPECT_NE(unplaced.err.find("@0xEC00"), std::string::npos) << unplaced.err;

    // An address past 16 bits is named with the range, not taken for part of the file's name.
    for (const std::string address : {"0x10000", "65536", "$FFFFFFFFF"}) {
        for (const std::vector<std::string>& job :
             {std::vector<std::string>{"program", bin + "@" + address},
              std::vector<std::string>{"--sim-image", bin + "@" + address, "read"}}) {
            const CliResult beyond = RunCli(OnJK3(job));
            EXPECT_EQ(beyond.exitCode, 3) << beyond.err;
            EXPECT_NE(beyond.err.find(bin + "@" + address + ": the load address " + address +
                                      " lies outside $0000..$FFFF"),
                      std::string::npos)
                << beyond.err;
            EXPECT_EQ(beyond.err.find("No such file"), std::string::npos) << beyond.err;
            EXPECT_EQ(beyond.out.find("Initial Device Waiting"), std::string::npos) << beyond.out;
        }
    }
}

TEST(FormatsCliTest, AMalformedIntelHexLineStopsTheJobWithTheLibrarysReason) {
    TempFolder folder;
    const std::string file = folder.writeText("bad.ihx", ":02EC000001020F\n:02EC0200ZZ0100\n");
    const CliResult result = RunCli(OnJK3({"erase", "program", file}));
    EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
    // The error names the file's own format, never S19's.
    EXPECT_NE(result.err.find("program: " + file + " is not a readable Intel HEX file: 2: "),
              std::string::npos)
        << result.err;
    // Files are checked first: the erase before the program never ran.
    EXPECT_EQ(result.out.find("Erase"), std::string::npos) << result.out;
}

TEST(FormatsCliTest, ACutIntelHexFileStopsTheJobAndTheLibrarysWarningsAreShown) {
    TempFolder folder;
    // Cut at a line boundary, before its end-of-file record: it would read as a whole file.
    const std::string cut = folder.writeText("cut.hex", ":02EC000001020F\n:02EC0200030409\n");
    for (const std::string command : {"program", "verify"}) {
        const CliResult result = RunCli(OnJK3({"erase", command, cut}));
        EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
        // Refused as a malformed Intel HEX file is, in its own format's name.
        EXPECT_NE(result.err.find(command + ": " + cut +
                                  " is not a readable Intel HEX file: 3: no end-of-file record: "
                                  "the file ends before its last record and may be cut short; "
                                  "give the whole file"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out.find("Erase"), std::string::npos) << result.out;
    }

    // What the library reads past, it says; the job goes on.
    const std::string twice = folder.writeText(
        "twice.hex", ":02EC000001020F\n:04000005000000CD2A\n:04000005000000CD2A\n:00000001FF\n");
    const CliResult warned = RunCli(OnJK3({"program", twice}));
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(
        warned.err.find("program: " + twice + ": 3: redundant execution start address record"),
        std::string::npos)
        << warned.err;
}

TEST(FormatsCliTest, SimImageTakesIntelHex) {
    TempFolder folder;
    const std::string image = folder.writeText("chip.ihx", ":01EC00005BB8\n:00000001FF\n");
    const CliResult result = RunCli(
        {"--port", "sim", "--device", "JK3", "--sim-image", image, "read", folder.pathOf("r.hex")});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(FileBytes(folder.pathOf("r.hex"), ImageFormat::IntelHex).at(0xEC00), 0x5B);
}

}  // namespace
}  // namespace tarvo::test
