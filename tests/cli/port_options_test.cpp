// tarvo-cli's ports through a stand-in for the system's list: --list-ports prints what tells
// them apart, --port takes a name as that list shows it or an adapter's USB serial number, and
// a serial number that names no single port ends the job as a port that cannot be opened.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "cli/exit_code.h"
#include "simlink/pty_sim_server.h"
#include "tests/link/core_application.h"
#include "tests/support/fake_port_enumerator.h"

namespace tarvo {
namespace {

using testing::FakePortEnumerator;
using testing::FtdiAdapter;
using testing::PlainPort;

struct JobRun {
    int exitCode;
    std::string out;
    std::string err;
};

JobRun RunWith(const FakePortEnumerator& ports, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCliProgram(args, out, err, ports);
    return {code, out.str(), err.str()};
}

TEST(PortOptions, ListPortsPrintsEachPortWithWhatTellsItApart) {
    FakePortEnumerator ports;
    ports.ports = {PlainPort("ttyS0"), FtdiAdapter("ttyUSB0", "A50285BI")};
    const JobRun run = RunWith(ports, {"--list-ports"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "NAME     DEVICE        DESCRIPTION      MANUFACTURER  SERIAL    VID:PID\n"
              "ttyS0    /dev/ttyS0    -                -             -         -\n"
              "ttyUSB0  /dev/ttyUSB0  FT232R USB UART  FTDI          A50285BI  0403:6001\n");
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(RunWith(FakePortEnumerator{}, {"--list-ports"}).out, "No serial ports found.\n");
}

TEST(PortOptions, ASerialNumberThatNamesNoSinglePortIsAPortError) {
    FakePortEnumerator ports;
    ports.ports = {PlainPort("ttyS0"), FtdiAdapter("ttyUSB0", "A50285BI"),
                   FtdiAdapter("ttyUSB1", "A50285BI")};
    const struct {
        std::string serial;
        std::vector<std::string> said;
    } cases[]{
        {"serial:NOSUCH1",
         {"--port serial:NOSUCH1", "no serial port has the USB serial number NOSUCH1",
          "ttyUSB0 (serial A50285BI)"}},
        {"serial:A50285BI", {"2 serial ports have the USB serial number A50285BI"}},
    };
    for (const auto& c : cases) {
        const JobRun run = RunWith(ports, {"--port", c.serial, "--device", "JK3", "read"});
        EXPECT_EQ(run.exitCode, ToInt(ExitCode::Port)) << c.serial;
        for (const std::string& text : c.said) {
            EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        }
    }
}

TEST(PortOptions, ASerialNumberLeadsToItsAdaptersDeviceAndTheJobRunsThere) {
    PtySimOptions options;
    options.fast = true;
    PtySimServer chip(options);
    const std::string terminal = chip.start();
    FakePortEnumerator ports;
    ports.ports = {FtdiAdapter("ttyUSB3", "A50285BI", terminal)};

    const JobRun run = RunWith(ports, {"--port", "serial:A50285BI", "--device", "JK3", "blank"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device is....Blank"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

using testing::FakePortEnumerator;
using testing::FtdiAdapter;
using testing::PlainPort;

// No --port: the only USB adapter, or with none the only port; the job runs there.
TEST(PortOptions, WithoutAPortTheOnlyAdapterOrElseTheOnlyPortIsTaken) {
    PtySimOptions options;
    options.fast = true;
    PtySimServer chip(options);
    const std::string terminal = chip.start();
    SerialPortDescription plainOnTerminal = PlainPort("ttyS4");
    plainOnTerminal.path = terminal;
    const struct {
        std::vector<SerialPortDescription> ports;
        std::string chosen;
    } cases[]{
        // A motherboard's UART beside it does not count against the adapter.
        {{PlainPort("ttyS0"), FtdiAdapter("ttyUSB3", "A50285BI", terminal)},
         "ttyUSB3, the only USB serial adapter"},
        {{plainOnTerminal}, "ttyS4, the only serial port"},
    };
    for (const auto& c : cases) {
        FakePortEnumerator ports;
        ports.ports = c.ports;
        const JobRun run = RunWith(ports, {"-d", "JK3", "-v", "blank"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("Port: " + terminal + " (" + c.chosen + "), 9600 baud 8N1"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Device is....Blank"), std::string::npos) << run.out;
    }
}

// The hint after a silent chip names the port the job found, as it names a port given.
TEST(PortOptions, ThePortFoundAloneIsTheOneTheHintNames) {
    PtySimOptions options;
    options.fast = true;
    std::string error;
    ASSERT_TRUE(options.faults.addFromText("no-wire", error)) << error;
    PtySimServer chip(options);
    const std::string terminal = chip.start();
    FakePortEnumerator ports;
    ports.ports = {FtdiAdapter("ttyUSB3", "A50285BI", terminal)};
    const JobRun run = RunWith(ports, {"-d", "JK3", "blank"});
    EXPECT_EQ(run.exitCode, ToInt(ExitCode::NoResponse)) << run.err;
    EXPECT_NE(run.err.find("run `tarvo-cli --port " + terminal + " --device JK3 diagnose`"),
              std::string::npos)
        << run.err;
}

TEST(PortOptions, WithoutAPortNoneOrSeveralIsAPortErrorThatListsThem) {
    const struct {
        std::vector<SerialPortDescription> ports;
        std::vector<std::string> said;
    } cases[]{
        {{}, {"no --port given, and no serial port is found"}},
        {{PlainPort("ttyS0"), FtdiAdapter("ttyUSB0", "A1"), FtdiAdapter("ttyUSB1", "B2")},
         {"no --port given, and 2 USB serial adapters are found: choose one with --port",
          "NAME     DEVICE", "ttyUSB0  /dev/ttyUSB0", "ttyUSB1  /dev/ttyUSB1"}},
        {{PlainPort("ttyS0"), PlainPort("ttyS1")},
         {"2 serial ports are found: choose one with --port", "ttyS0", "ttyS1"}},
    };
    for (const auto& c : cases) {
        FakePortEnumerator ports;
        ports.ports = c.ports;
        const JobRun run = RunWith(ports, {"--device", "JK3", "erase"});
        EXPECT_EQ(run.exitCode, ToInt(ExitCode::Port)) << run.err;
        for (const std::string& text : c.said) {
            EXPECT_NE(run.err.find(text), std::string::npos) << text << " in:\n" << run.err;
        }
        EXPECT_EQ(run.out.find("Erase"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace tarvo
