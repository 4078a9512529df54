// tarvo-cli end to end: a program proves what it did, a file that cannot do is refused before
// the target is powered, and a failure says what to do next.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

const std::vector<std::string> kProofOnJK3{"--port", "sim", "--device", "JK3"};

std::vector<std::string> ProofArgs(std::vector<std::string> options,
                                   const std::vector<std::string>& rest) {
    options.insert(options.end(), rest.begin(), rest.end());
    return options;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliProof : public ::testing::Test {
protected:
    std::string blink_ = SourcePath("examples/blink.s19");
    TempFolder folder_;
};

// The exit codes as the README's table gives them: each with the text it quotes, if any.
std::map<int, std::string> ReadmeExitCodes() {
    std::ifstream in(SourcePath("README.md"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t table = text.find("Exit codes:\n\n| code | meaning |");
    std::map<int, std::string> codes;
    if (table == std::string::npos) {
        return codes;
    }
    std::istringstream lines(text.substr(table));
    const std::regex row(R"(\| (\d+) \| [^|]*?(?:\("([^"]*)\"[^|]*)?\|)");
    std::string line;
    std::getline(lines, line);  // "Exit codes:"
    std::getline(lines, line);  // blank
    std::getline(lines, line);  // heading
    std::getline(lines, line);  // rule
    while (std::getline(lines, line) && line.starts_with("|")) {
        std::smatch match;
        if (std::regex_search(line, match, row)) {
            codes[std::stoi(match[1])] = match[2];
        }
    }
    return codes;
}

// Each code of the README's table, from a job that ends with it, showing the text the table
// quotes for it.
TEST_F(CliProof, EveryExitCodeOfTheReadmeIsWhatItsCaseEndsWith) {
    const std::string other = folder_.writeText("other.s19", S1Record(0xEC00, {0x45, 0x02}));
    struct Case {
        std::vector<std::string> args;
        std::string waitFor = {};  // then Ctrl-C
    };
    const std::map<int, Case> cases{
        {0, {ProofArgs(kProofOnJK3, {"program", blink_})}},
        {2, {ProofArgs(kProofOnJK3, {"--outside", "keep", "program", blink_})}},
        {3, {{"--port", "sim", "--device", "JK1", "program", blink_}}},
        {4, {{"--port", "/dev/tarvo-no-such-port", "--device", "JK3", "erase"}}},
        {5, {ProofArgs(kProofOnJK3, {"--sim-fault", "no-wire", "blank"})}},
        {6, {ProofArgs(kProofOnJK3, {"--sim-fault", "checksum=EC40", "read"})}},
        {7, {ProofArgs(kProofOnJK3, {"--sim-security", "0102030405060708", "program", blink_})}},
        {8, {ProofArgs(kProofOnJK3, {"--sim-image", blink_, "blank"})}},
        {9, {ProofArgs(kProofOnJK3, {"--sim-image", blink_, "verify", other})}},
        {10, {ProofArgs(kProofOnJK3, {"--sim-fault", "no-program=EC10", "program", blink_})}},
        {130, {ProofArgs(kProofOnJK3, {"--realtime", "read"}), "Reading : $EC00"}},
    };
    const std::map<int, std::string> readme = ReadmeExitCodes();
    ASSERT_FALSE(readme.empty()) << "the README's exit code table";
    for (const auto& [code, quoted] : readme) {
        if (code == 1) {
            continue;  // a fault of tarvo-cli itself: no job the operator gives provokes it
        }
        ASSERT_TRUE(cases.contains(code)) << "no case for the README's exit code " << code;
        const Case& c = cases.at(code);
        CliProcess cli(c.args);
        if (!c.waitFor.empty()) {
            ASSERT_TRUE(cli.waitForOutput(c.waitFor)) << cli.out();
            cli.sendSignal(SIGINT);
        }
        EXPECT_EQ(cli.finish(), code) << cli.out() << cli.err();
        if (!quoted.empty()) {
            // Up to the address the table writes as "$....".
            EXPECT_TRUE(Has(cli.out() + cli.err(), quoted.substr(0, quoted.find("$...."))))
                << code << ": " << quoted << "\n"
                << cli.out() << cli.err();
        }
    }
}

// A program is followed by a verify of what it programmed, on the chip with --session, by a
// read-back without; --no-verify leaves it out, and --outside skip verifies only the bytes it
// programmed.
TEST_F(CliProof, ProgramVerifiesWhatItProgrammedUnlessToldNot) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> shown;  // in this order
        std::string notShown = {};
    };
    const std::vector<Case> cases{
        {ProofArgs(kProofOnJK3, {"program", blink_}),
         0,
         {"Device Program Complete...", "Verifying Device From File \"blink.s19\"",
          "Device Verify Complete..."}},
        {ProofArgs(kProofOnJK3, {"--sim-fault", "no-program=EC10", "program", blink_, "read"}),
         10,
         {"Device Program Complete...", "Verify Error Address : $EC10",
          "Program Error Address : $EC10"},
         "Read Command Loading...."},
        {ProofArgs(kProofOnJK3, {"--session", "--sim-fault", "no-program=EC10", "program", blink_}),
         10,
         {"Device Program Complete...", "Program Error Address : $EC10"}},
        {ProofArgs(kProofOnJK3,
                   {"--sim-fault", "no-program=EC10", "--no-verify", "program", blink_}),
         0,
         {"Device Program Complete..."},
         "Verifying"},
        // The image's ranges when there is no file.
        {ProofArgs(kProofOnJK3, {"--sim-image", blink_, "--sim-fault", "no-program=FFFE", "read",
                                 "erase", "program"}),
         10,
         {"Programming : $EC00..$FBFF,$FFD0..$FFFF", "Verifying : $EC00..$FBFF",
          "Program Error Address : $FFFE"}},
        // On a JK1 only the vectors of blink.s19 are programmed, and only they are compared.
        {{"--port", "sim", "--device", "JK1", "--outside", "skip", "program", blink_},
         0,
         {"will not be programmed: $EC00..$EC59", "Device Program Complete...",
          "Device Verify Complete..."}},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        // The status lines in their order; a notice or an error on standard error.
        std::size_t at = 0;
        for (const std::string& text : c.shown) {
            const std::size_t found = run.out.find(text, at);
            at = found == std::string::npos ? at : found + text.size();
            EXPECT_TRUE(found != std::string::npos || Has(run.err, text)) << text << "\n"
                                                                          << run.out << run.err;
        }
        if (!c.notShown.empty()) {
            EXPECT_FALSE(Has(run.out, c.notShown)) << run.out;
        }
        if (c.exitCode == 10) {
            EXPECT_TRUE(Has(run.err, "tarvo-cli: Program Error Address : $")) << run.err;
        }
    }
}

// What cannot do is refused before the target is powered, with the words that say why.
TEST_F(CliProof, AFileThatCannotDoIsRefusedUnpoweredSayingWhy) {
    const std::string bin = folder_.writeText("blink.bin", std::string("\x45\x01\x00\x94", 4));
    const std::string badHex = folder_.writeText("bad.hex", ":10EC000045010094CD00\n");
    const std::string badS19 = folder_.writeText("bad.s19", "X1\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;
        std::string neverSaid = {};
    };
    const std::vector<Case> cases{
        {{"--port", "sim", "--device", "JK1", "program", blink_},
         {"$EC00..$EC59 of " + blink_ + " (90 bytes in 1 range)", "68HC908JK1", "--device JK3",
          "--outside skip"}},
        {ProofArgs(kProofOnJK3, {"program"}), {"nothing to program", "68HC908JK3"}},
        {ProofArgs(kProofOnJK3, {"erase", "program", "read"}), {"nothing to program"}},
        {ProofArgs(kProofOnJK3, {"program", bin + "@EC00"}),
         {"load address \"EC00\"", bin + "@0xEC00", bin + "@$EC00"},
         "No such file"},
        {ProofArgs(kProofOnJK3, {"program", folder_.pathOf("mail@home.s19")}),
         {"No such file"},
         "load address"},
        {ProofArgs(kProofOnJK3, {"program", bin}), {"load address"}, "S19"},
        {ProofArgs(kProofOnJK3, {"verify", badHex}),
         {"bad.hex is not a readable Intel HEX file"},
         "S19"},
        {ProofArgs(kProofOnJK3, {"program", bin + "@0x10"}), {"holds no data"}, "S1 record"},
        {ProofArgs(kProofOnJK3, {"program", badS19}), {"Format S19 File....Error"}},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_FALSE(Has(run.out, "Initial Device Waiting....")) << "powered\n" << run.out;
        for (const std::string& text : c.said) {
            EXPECT_TRUE(Has(run.err, text)) << text << "\n" << run.err;
        }
        if (!c.neverSaid.empty()) {
            EXPECT_FALSE(Has(run.err, c.neverSaid)) << run.err;
        }
    }
    // An image that a read filled with nothing is no more to program: the chip was blank.
    const CliResult blank = RunCli(ProofArgs(kProofOnJK3, {"read", "program"}));
    EXPECT_EQ(blank.exitCode, 3) << blank.err;
    EXPECT_TRUE(Has(blank.err, "nothing to program")) << blank.err;
    EXPECT_FALSE(Has(blank.out, "Program Command Loading....")) << blank.out;
}

// "Device Not Response" is followed by the step that got no answer and the diagnose to run on
// the same port.
TEST_F(CliProof, NoResponseSaysWhichStepAndWhatToRun) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"no-wire", "no answer to the security code sent after power-on"},
        {"silent-after-byte=40", "no answer to the program routine being loaded into RAM"},
    };
    for (const auto& [fault, step] : cases) {
        const CliResult run =
            RunCli(ProofArgs(kProofOnJK3, {"--sim-fault", fault, "program", blink_}));
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_TRUE(Has(run.err, "tarvo-cli: Device Not Response\ntarvo-cli: " + step +
                                     ": run `tarvo-cli --port sim --device JK3 diagnose`"))
            << run.err;
    }
}

// A JK1 in the socket of a job for a JK3: its blank check fails at $EC00, where a JK1 has no
// flash, and the job asks whether --device is right; a byte further on is the chip's own.
TEST(CliWrongDevice, ANotBlankWhereOnlyTheChosenDeviceHasFlashAsksAboutTheDevice) {
    if (SimPath().empty()) {
        GTEST_SKIP() << "this build has no tarvo-sim";
    }
    CliProcess sim({"--device", "JK1", "--fast"}, {}, SimPath());
    ASSERT_TRUE(sim.waitForOutput("\n")) << sim.err();
    const std::string device = sim.out().substr(0, sim.out().find('\n'));
    const CliResult run = RunCli({"--port", device, "--device", "JK3", "blank"});
    sim.sendSignal(SIGTERM);
    sim.finish();
    EXPECT_EQ(run.exitCode, 8) << run.err;
    EXPECT_TRUE(Has(run.err, "Device Not Blank Address : $EC00\ntarvo-cli: is `--device` right?"))
        << run.err;

    TempFolder folder;
    const std::string image = folder.writeText("image.s19", S1Record(0xEC05, {0x12}));
    const CliResult programmed = RunCli(ProofArgs(kProofOnJK3, {"--sim-image", image, "blank"}));
    EXPECT_EQ(programmed.exitCode, 8);
    EXPECT_TRUE(Has(programmed.err, "Device Not Blank Address : $EC05")) << programmed.err;
    EXPECT_FALSE(Has(programmed.err, "--device")) << programmed.err;
}

}  // namespace
}  // namespace tarvo::test
