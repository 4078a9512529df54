// tarvo-cli end to end: read writes the format its file's name says (standard output for "-"),
// program and verify read standard input for "-", and what read wrote loads back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

using testing::ReadWholeFile;

constexpr std::uint16_t kFlashStart = 0xEC00;

std::vector<std::string> OnJK3(const std::vector<std::string>& rest,
                               const std::string& simImage = {}) {
    std::vector<std::string> args{"--port", "sim", "--device", "JK3"};
    if (!simImage.empty()) {
        args.insert(args.end(), {"--sim-image", simImage});
    }
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

class CliStreams : public ::testing::Test {
protected:
    std::string blink_ = SourcePath("examples/blink.s19");
    TempFolder folder_;
};

TEST_F(CliStreams, ReadWritesTheFormatItsNameSaysAndEachLoadsBackAsItWasRead) {
    const std::string bin = folder_.pathOf("copy.bin");
    const std::string hex = folder_.pathOf("copy.hex");
    const std::string s19 = folder_.pathOf("copy.S19");
    const CliResult run =
        RunCli(OnJK3({"read", bin, "read", hex, "read", s19, "read", "-"}, blink_));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Standard output holds the image alone; the status lines went to standard error.
    const std::regex record("S[0-9][0-9A-F]+");
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_match(line, record)) << line;
    }
    EXPECT_NE(run.err.find("Device Read Complete...."), std::string::npos) << run.err;
    const std::string piped = folder_.writeText("stdout.s19", run.out);
    EXPECT_EQ(S19Bytes(piped), S19Bytes(s19));

    // Raw bytes from the flash's first address to $FFFF, the gap before the vectors $FF.
    const std::string raw = ReadWholeFile(bin);
    ASSERT_EQ(raw.size(), 0x10000u - kFlashStart);
    for (const auto& [address, byte] : S19Bytes(blink_)) {
        ASSERT_EQ(static_cast<std::uint8_t>(raw[address - kFlashStart]), byte) << address;
    }
    EXPECT_EQ(raw.substr(0xFC00 - kFlashStart, 0xFFD0 - 0xFC00),
              std::string(0xFFD0 - 0xFC00, '\xFF'));
    const std::string intelHex = ReadWholeFile(hex);
    EXPECT_TRUE(intelHex.starts_with(":10EC0000")) << intelHex.substr(0, 20);
    EXPECT_TRUE(intelHex.ends_with(":00000001FF\n"));

    // Each loads back by its name and through standard input: the chip it was read from
    // verifies, an erased one does not (the padding is no data, the data is all there).
    const struct {
        std::string byName;
        std::string contents;
        std::string fromInput;
    } files[]{
        {bin + "@0xEC00", raw, "-@0xEC00"},
        {hex, intelHex, "-"},
        {s19, ReadWholeFile(s19), "-"},
        {piped, run.out, "-"},
    };
    for (const auto& file : files) {
        const CliResult byName = RunCli(OnJK3({"verify", file.byName}, blink_));
        EXPECT_EQ(byName.exitCode, 0) << file.byName << "\n" << byName.err;
        const CliResult fromInput =
            RunCli(OnJK3({"verify", file.fromInput}, blink_), file.contents);
        EXPECT_EQ(fromInput.exitCode, 0) << file.byName << " on standard input\n" << fromInput.err;
        const CliResult erased = RunCli(OnJK3({"-q", "verify", file.byName}));
        EXPECT_EQ(erased.exitCode, 9) << file.byName << "\n" << erased.err;
        EXPECT_NE(erased.err.find("Verify Error Address : $EC00"), std::string::npos) << erased.err;
    }
}

TEST_F(CliStreams, ANameThatDoesNotSayItsFormatIsRefusedWithTheChoicesBeforeTheRun) {
    for (const char* name : {"copy.txt", "copy", "copy.s20"}) {
        const std::string path = folder_.pathOf(name);
        const CliResult run = RunCli(OnJK3({"erase", "read", path}));
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_NE(run.err.find("read: the name " + path +
                               " does not say which format to write: "
                               "end it in .bin (raw binary), .hex (Intel HEX) or .s19 (S19)"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("Erase"), std::string::npos) << "the erase ran:\n" << run.out;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(CliStreams, ProgramAndVerifyReadStandardInputOnceAndRefuseWhatHoldsNoImage) {
    const std::string readback = folder_.pathOf("readback.s19");
    const CliResult run =
        RunCli(OnJK3({"program", "-", "verify", "-", "read", readback}), ReadWholeFile(blink_));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device Verify Complete..."), std::string::npos) << run.out;
    const auto chip = S19Bytes(readback);
    for (const auto& [address, byte] : S19Bytes(blink_)) {
        ASSERT_EQ(chip.at(address), byte) << address;
    }

    for (const std::string input : {"", "S1 not a record\n", "\x01\x02\x03"}) {
        const CliResult refused = RunCli(OnJK3({"program", "-"}), input);
        EXPECT_EQ(refused.exitCode, 3) << refused.err;
        EXPECT_NE(refused.err.find("standard input"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("Program Command"), std::string::npos) << refused.out;
    }
}

}  // namespace
}  // namespace tarvo::test
