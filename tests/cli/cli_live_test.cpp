// tarvo-cli end to end over real time: a serial device (tarvo-sim's pseudo-terminal) and a
// Ctrl-C in the middle of a read. These take seconds, as the run start's power cycle does on
// a board; they wait for what the programs print, never for a fixed time.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

TEST(CliOverAPseudoTerminal, ProgramVerifyAndReadBackThroughTheDevicePath) {
    if (SimPath().empty()) {
        GTEST_SKIP() << "this build has no tarvo-sim";
    }
    const std::string blink = SourcePath("examples/blink.s19");
    TempFolder folder;
    CliProcess sim({"--device", "JK3", "--fast"}, {}, SimPath());
    ASSERT_TRUE(sim.waitForOutput("\n")) << sim.err();
    const std::string device = sim.out().substr(0, sim.out().find('\n'));
    ASSERT_TRUE(device.starts_with("/dev/")) << device;

    const std::string readback = folder.pathOf("readback.s19");
    const CliResult run = RunCli(
        {"--port", device, "--device", "JK3", "program", blink, "verify", blink, "read", readback});
    sim.sendSignal(SIGTERM);
    sim.finish();

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Device Verify Complete..."), std::string::npos) << run.out;
    // A pseudo-terminal has no DTR: the operator is told once.
    EXPECT_NE(run.err.find("cannot drive DTR/RTS"), std::string::npos) << run.err;
    const auto expected = S19Bytes(blink);
    const auto actual = S19Bytes(readback);
    for (const auto& [address, value] : expected) {
        ASSERT_EQ(actual.count(address), 1u) << address;
        EXPECT_EQ(actual.at(address), value) << address;
    }
    EXPECT_EQ(actual.size(), 4096u + 48u) << "both JK3 ranges, nothing else";
}

// Ctrl-C, SIGTERM and a closed terminal's SIGHUP all stop the job as Stop Run answered Yes.
class CliStopSignal : public ::testing::TestWithParam<int> {};

TEST_P(CliStopSignal, InTheMiddleOfAReadStopsWithTheTargetUnpowered) {
    TempFolder folder;
    const std::string trace = folder.pathOf("trace.txt");
    CliProcess cli({"--port", "sim", "--device", "JK3", "--realtime", "--verbose", "--trace", trace,
                    "read", "dump"});
    // The read routine runs and the blocks are coming: 131 of them at 9600 baud take seconds.
    ASSERT_TRUE(cli.waitForOutput("Reading : $EC00..$FBFF,$FFD0..$FFFF\n")) << cli.out();
    cli.sendSignal(GetParam());
    EXPECT_EQ(cli.finish(), 130) << cli.out() << cli.err();

    EXPECT_NE(cli.out().find("Do you want to Stop Command..? Yes (Ctrl-C)\n"
                             "User Stop Command Abort....\n"),
              std::string::npos)
        << cli.out();
    EXPECT_EQ(cli.out().find("Device Read Complete...."), std::string::npos);
    EXPECT_EQ(cli.out().find("EC00 : "), std::string::npos) << "the job stopped: no dump";
    EXPECT_NE(cli.out().find("Simulated target: unpowered"), std::string::npos) << cli.out();

    // The run end went out on the line: power off after the last byte, RTS back on.
    std::ifstream in(trace);
    const std::string traced((std::istreambuf_iterator<char>(in)), {});
    const std::size_t lastDtr = traced.rfind("DTR ");
    ASSERT_NE(lastDtr, std::string::npos);
    EXPECT_EQ(traced.substr(lastDtr, 7), "DTR off");
    EXPECT_EQ(traced.find("<- ", lastDtr), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(IntTermHup, CliStopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST(CliCtrlC, BeforeTheFirstRunLeavesTheTargetUnpoweredAndSaysSo) {
    // The start-up's own run end is the first thing a job does: its 250 ms wait is under way
    // when its line shows. The stop comes before the port is chosen (which powers the target)
    // and before the first command's run start.
    CliProcess cli({"--port", "sim", "--device", "JK3", "--realtime", "--verbose", "read"});
    ASSERT_TRUE(cli.waitForOutput("Run end: target unpowered\n")) << cli.out();
    cli.sendSignal(SIGINT);
    EXPECT_EQ(cli.finish(), 130) << cli.out() << cli.err();
    EXPECT_NE(cli.out().find("User Stop Command Abort....\n"), std::string::npos) << cli.out();
    EXPECT_EQ(cli.out().find("Simulated target: powered"), std::string::npos) << cli.out();
    EXPECT_NE(cli.out().find("Simulated target: unpowered"), std::string::npos) << cli.out();
    EXPECT_EQ(cli.out().find("Device Read Complete...."), std::string::npos);
}

}  // namespace
}  // namespace tarvo::test
