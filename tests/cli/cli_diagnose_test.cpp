// `tarvo-cli diagnose` through the real binary: the report it writes (and the files it will not
// write over), and over tarvo-sim's pseudo-terminal, where the terminal's own timing shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "cli_process.h"
#include "e2e_files.h"

namespace tarvo::test {
namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DiagnoseReport, HoldsTheVersionTheSystemEveryStepAndTheMaskedTrace) {
    TempFolder folder;
    const std::string report = folder.pathOf("report.txt");
    const CliResult run =
        RunCli({"--port", "sim", "--device", "JK3", "--security", "1122334455667788",
                "--sim-security", "1122334455667788", "diagnose", "--report", report});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string text = ReadWhole(report);
    for (const char* part :
         {"Tarvo connection report\nprogram: tarvo-cli ", "\nsystem: Linux ",
          "\nchip: 68HC908JK3\n", "[passed] Reads\n", "Connection check: every step passed\n",
          "Trace of the exchange:\n", "  DTR on\n", "  -> **\n", "  <- 7F\n", "  DTR off\n"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    // The code's bytes appear nowhere, neither as sent nor as read back from $FFF6..$FFFD.
    for (const char* secret : {"11", "22", "33", "44", "55", "66", "77", "88"}) {
        EXPECT_EQ(text.find(std::string("-> ") + secret), std::string::npos) << secret;
        EXPECT_EQ(text.find(std::string("<- ") + secret), std::string::npos) << secret;
    }
    // Nothing of the user's machine: its name is not in it.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(text.find(host), std::string::npos) << host;
}

TEST(DiagnoseReport, NeverWritesOverAnExistingFileWithoutForceNorOverTheTrace) {
    TempFolder folder;
    const std::string kept = folder.writeText("kept.txt", "mine\n");
    const CliResult refused =
        RunCli({"--port", "sim", "--device", "JK3", "diagnose", "--report", kept});
    EXPECT_EQ(refused.exitCode, 3) << refused.err;
    EXPECT_NE(refused.err.find("kept.txt exists; give --force to replace it"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadWhole(kept), "mine\n");

    const std::string both = folder.pathOf("both.txt");
    const CliResult same =
        RunCli({"--port", "sim", "--device", "JK3", "diagnose", "--report", both, "--trace", both});
    EXPECT_EQ(same.exitCode, 3);
    EXPECT_NE(same.err.find("is the --report file"), std::string::npos) << same.err;

    const std::string image = folder.writeText("image.s19", "S9030000FC\n");
    const CliResult job = RunCli({"--port", "sim", "--device", "JK3", "--sim-image", image,
                                  "--force", "diagnose", "--report", image});
    EXPECT_EQ(job.exitCode, 3);
    EXPECT_NE(job.err.find("is the --sim-image"), std::string::npos) << job.err;
    EXPECT_EQ(ReadWhole(image), "S9030000FC\n");

    const CliResult forced =
        RunCli({"--port", "sim", "--device", "JK3", "--force", "diagnose", "--report", kept});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(ReadWhole(kept).starts_with("Tarvo connection report\n"));
}

// With --session the check ends with the fast line: the highest speed at which the handshake,
// the pings and a block's first byte (unanswered) came back right. A chip clock 5 % slow reads
// the handshake's first byte's bit 7 from its stop bit at 57,600, takes it for a block's first
// byte and answers nothing, and holds 38,400; 6 % slow does so at every speed. Each ends at
// 9600, unpowered.
TEST(DiagnoseLineSpeed, NamesTheHighestSpeedWhoseLoopBackTestPassed) {
    TempFolder folder;
    struct Case {
        const char* clock;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"clock=0",
         {"[passed] Line speed\n",
          "57600 baud: the handshake and 16 pings came back right, a block's first byte went "
          "unanswered\n    => the board holds 57600 baud\n"}},
        {"clock=-5",
         {"57600 baud: no answer to the handshake\n",
          "38400 baud: the handshake and 16 pings came back right, a block's first byte went "
          "unanswered\n",
          "=> the board holds 38400 baud\n"}},
        {"clock=-6",
         {"57600 baud: no answer to the handshake\n", "19200 baud: no answer to the handshake\n",
          "[passed] Line speed\n", "=> the board holds 9600 baud only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        const std::string report = folder.pathOf(std::string(c.clock) + ".txt");
        const CliResult run = RunCli({"--port", "sim", "--device", "JK3", "--session",
                                      "--sim-fault", c.clock, "diagnose", "--report", report});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        for (const std::string& part : c.shown) {
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
        }
        // The port is back at 9600 and the target unpowered after the last speed change.
        const std::string text = ReadWhole(report);
        const std::size_t lastSpeed = text.rfind(" baud ");
        ASSERT_NE(lastSpeed, std::string::npos) << text;
        const std::string after = text.substr(lastSpeed);
        EXPECT_TRUE(after.starts_with(" baud 9600\n")) << after.substr(0, 40);
        EXPECT_NE(after.find("  DTR off\n"), std::string::npos);
        EXPECT_EQ(after.find("  DTR on\n"), std::string::npos);
    }
    // Without --session the check has no such step.
    const CliResult plain = RunCli({"--port", "sim", "--device", "JK3", "diagnose"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out.find("Line speed"), std::string::npos) << plain.out;
}

// tarvo-sim on a pseudo-terminal: the server plays the line's echo, the adapter's latency and
// the faults, and tarvo-cli reaches it through the real port code.
CliResult DiagnoseOverTarvoSim(const std::vector<std::string>& simOptions) {
    std::vector<std::string> args{"--device", "JK3"};
    args.insert(args.end(), simOptions.begin(), simOptions.end());
    CliProcess sim(args, {}, SimPath());
    EXPECT_TRUE(sim.waitForOutput("\n")) << sim.err();
    const std::string device = sim.out().substr(0, sim.out().find('\n'));
    CliResult run = RunCli({"--port", device, "--device", "JK3", "diagnose"});
    sim.sendSignal(SIGTERM);
    sim.finish();
    return run;
}

TEST(DiagnoseOverAPseudoTerminal, AHighLatencyIsMeasuredAndWarnedOf) {
    if (SimPath().empty()) {
        GTEST_SKIP() << "this build has no tarvo-sim";
    }
    const CliResult run = DiagnoseOverTarvoSim({"--latency", "16"});
    EXPECT_EQ(run.exitCode, 26) << run.out << run.err;
    EXPECT_NE(run.out.find("[warning] Round trip\n"), std::string::npos) << run.out;
    // The figure is measured on the wall clock: a loaded machine only adds to the 16 ms the
    // server holds each byte, so it is at least that (to the ms it rounds to), and how much more is
    // not this test's.
    const std::string held = "the adapter holds each byte about ";
    const std::size_t at = run.out.find(held);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_GE(std::stoi(run.out.substr(at + held.size())), 15) << run.out;
    EXPECT_NE(run.out.find("[passed] Reads\n"), std::string::npos) << run.out;
    // A pseudo-terminal has no modem lines, and the port step says how the port was opened.
    EXPECT_NE(run.out.find("the board's supply cannot follow DTR from here"), std::string::npos);
    EXPECT_NE(run.out.find("device /dev/"), std::string::npos);
}

TEST(DiagnoseOverAPseudoTerminal, ABrokenWireGivesNoEchoAtAll) {
    if (SimPath().empty()) {
        GTEST_SKIP() << "this build has no tarvo-sim";
    }
    const CliResult run = DiagnoseOverTarvoSim({"--fast", "--fault", "no-wire"});
    EXPECT_EQ(run.exitCode, 21) << run.out << run.err;
    EXPECT_NE(run.out.find("=> no echo: the board's single-wire interface is not connected"),
              std::string::npos)
        << run.out;
}

// A port given by a link, as /dev/serial/by-id names an adapter by its serial number, or by a
// link in the user's own folder: the report names the device the link leads to, in its steps
// and in its trace, and a link that leads nowhere (the adapter unplugged) not at all.
TEST(DiagnoseOverAPseudoTerminal, TheReportNamesNeitherTheAdaptersSerialNumberNorTheUsersPath) {
    if (SimPath().empty()) {
        GTEST_SKIP() << "this build has no tarvo-sim";
    }
    TempFolder folder;
    CliProcess sim({"--device", "JK3", "--fast"}, {}, SimPath());
    ASSERT_TRUE(sim.waitForOutput("\n")) << sim.err();
    const std::string device = sim.out().substr(0, sim.out().find('\n'));
    struct Case {
        std::string link;
        std::string target;
        std::string shown;  // a line of the report's trace
    };
    const std::vector<Case> cases{
        {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", device, "  port " + device + "\n"},
        {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port1", folder.pathOf("unplugged"),
         "  port (a port's path that leads to no device, not shown)\n"},
    };
    for (const Case& c : cases) {
        const std::string link = folder.pathOf(c.link);
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0);
        const std::string report = folder.pathOf(c.link + ".txt");
        const CliResult run =
            RunCli({"--port", link, "--device", "JK3", "diagnose", "--report", report});
        const std::string text = ReadWhole(report);
        ASSERT_NE(text.find("Trace of the exchange:\n"), std::string::npos) << run.err << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.find("A50285BI"), std::string::npos) << text;
        EXPECT_EQ(text.find(folder.path().string()), std::string::npos) << text;
    }
    sim.sendSignal(SIGTERM);
    sim.finish();
}

}  // namespace
}  // namespace tarvo::test
