#include "cli/option_table.h"

#include <array>

#include "sim/faults.h"

namespace tarvo {
namespace {

constexpr HelpLayout kHelpLayout{24, true, true};

// Windows names its ports COMn, from COM1 to COM256.
#ifdef _WIN32
constexpr const char* kPortHelp =
    "a port's name as --list-ports shows it (COM3, COM12),\n"
    "serial:SN for the USB adapter with serial number SN, or\n"
    "sim for a built-in simulated chip; without it, the only\n"
    "USB serial adapter there is, or with none the only port\n";
#else
constexpr const char* kPortHelp =
    "com1..com4 (/dev/ttyS0..3), a port's name as --list-ports\n"
    "shows it (ttyUSB0), a device path such as /dev/ttyUSB0,\n"
    "serial:SN for the USB adapter with serial number SN, or\n"
    "sim for a built-in simulated chip; without it, the only\n"
    "USB serial adapter there is, or with none the only port\n";
#endif

constexpr std::array<OptionSpec, 27> kOptions{{
    {OptionId::Port, "-p", "--port", "PORT", kPortHelp},
    {OptionId::ListPorts, "", "--list-ports", "",
     "print the serial ports with their description,\n"
     "manufacturer, USB serial number and VID:PID, and exit\n"},
    {OptionId::Device, "-d", "--device", "DEVICE", "JK1, JK3 or JL3\n"},
    {OptionId::Security, "", "--security", "CODE",
     "the code that verify and read send: blank ($FF x 8), clear\n"
     "($00 x 8), buffer (the image's bytes $FFF6..$FFFD, the\n"
     "default) or 16 hex digits; a command line is visible to\n"
     "other users, so prefer --security-file\n"},
    {OptionId::SecurityFile, "", "--security-file", "FILE",
     "read the 16 hex digits from FILE ('-' for standard input;\n"
     "lines beginning with '#' are ignored)\n"},
    {OptionId::Force, "-f", "--force", "", "let 'read FILE' replace an existing FILE\n"},
    {OptionId::Trace, "", "--trace", "FILE",
     "write every byte of the line to FILE with its time and\n"
     "direction (the security code is masked)\n"},
    {OptionId::Report, "", "--report", "FILE",
     "with diagnose: write the whole diagnosis to FILE, to attach\n"
     "to a bug report (version, OS, the port's USB ids, every\n"
     "step and the trace, the security code masked)\n"},
    {OptionId::SimImage, "", "--sim-image", "FILE",
     "with --port sim: the simulated chip starts with FILE\n"
     "in its flash instead of erased\n"},
    {OptionId::SimSecurity, "", "--sim-security", "CODE",
     "with --port sim: the simulated chip's security bytes\n"
     "$FFF6..$FFFD (16 hex digits)\n"},
    {OptionId::SimFault, "", "--sim-fault", "FAULT",
     "with --port sim: script a fault into the simulated chip or\n"
     "its line, to rehearse what a job does then (repeatable):\n",
     true},
    {OptionId::Realtime, "", "--realtime", "",
     "with --port sim: pace the line at 9600 baud like a real\n"
     "chip (by default the simulated chip runs as fast as it can)\n"},
    {OptionId::Pipeline, "", "--pipeline", "",
     "send each request to a running routine as one burst, with\n"
     "two stop bits, and compare its echoes after it: far fewer\n"
     "round trips through a USB adapter's latency (off by default;\n"
     "no chip has been seen taking it yet)\n"},
    {OptionId::Session, "", "--session", "",
     "run the whole job in one power cycle with a resident\n"
     "routine: blank check and verify are computed on the chip\n"
     "(a scan and a CRC-32), so the flash is not sent back; off\n"
     "by default, when each command is a run of its own\n"},
    {OptionId::LineSpeed, "", "--line-speed", "9600|19200|38400|57600|auto",
     "with --session: the speed of program blocks and reads once\n"
     "the resident routine runs (auto, the default: the fastest\n"
     "the board holds; -v says which was kept); every other\n"
     "request, and the monitor, speak 9600 baud. With diagnose:\n"
     "the highest speed its Line speed step tries (auto: 57600\n"
     "down; 9600: none)\n"},
    {OptionId::NoVerify, "", "--no-verify", "",
     "program without the verify that follows it (by default\n"
     "each program is verified: a difference ends the job with\n"
     "\"Program Error Address : $....\" and exit code 10)\n"},
    {OptionId::Outside, "", "--outside", "refuse|skip",
     "a program file with bytes outside the device's flash and\n"
     "vector ranges is refused before the target is powered\n"
     "(refuse, the default), or programmed without them (skip)\n"},
    {OptionId::Quiet, "-q", "--quiet", "", "print errors and warnings only\n"},
    {OptionId::Verbose, "-v", "--verbose", "",
     "also print the port, the chip, the line speed, each\n"
     "step's time and bytes per second, answered questions, the\n"
     "run frame and details\n"},
    {OptionId::Json, "", "--json", "",
     "print the job as JSON lines on standard output, one object\n"
     "a line: the job, each step, its progress, the messages and\n"
     "the result with the exit code (the text goes to standard\n"
     "error; the security code is never in it)\n"},
    {OptionId::Help, "-h", "--help", "", "print this help and exit\n"},
    {OptionId::Version, "", "--version", "", "print the version and exit\n"},
    // Listed with --port given again (kPortAgainHelp).
    {OptionId::Ports, "", "--ports", "A,B,...", ""},
    {OptionId::Log, "", "--log", "FILE",
     "append one JSON line per board: time, port, adapter,\n"
     "device, commands, result, exit code, seconds, CRC-32 of\n"
     "the ranges (without the security bytes), serial number\n"},
    {OptionId::Serial, "", "--serial", "ADDR:START[:STEP[:BYTES]]",
     "write a number (big-endian, BYTES long, default 2) at ADDR\n"
     "of each board before program, START upward by STEP\n"},
    {OptionId::SerialState, "", "--serial-state", "FILE",
     "the next serial number, kept between jobs (needed with\n"
     "--serial); a board's number is never given again\n"},
    {OptionId::Repeat, "", "--repeat", "",
     "after each round ask \"Next board: Enter to program, q to\n"
     "quit\" (without a terminal: one line of input a round)\n"},
}};

constexpr std::string_view kPortAgainHelp =
    "more than one --port, or --ports A,B,..., runs the job on\n"
    "every port at once: lines prefixed with the port, a\n"
    "summary table at the end; the exit code is 0 when every\n"
    "board succeeded, 130 after Ctrl-C, else the code of the\n"
    "first failing board in port order\n";

// The one-port options come first in the table, the production line's after them.
std::span<const OptionSpec> OnePortRows() {
    std::span<const OptionSpec> table = kOptions;
    std::size_t count = 0;
    while (count < table.size() && !IsProductionLineOption(table[count].id)) {
        ++count;
    }
    return table.first(count);
}

}  // namespace

std::span<const OptionSpec> CliOptionTable() {
    return kOptions;
}

const OptionSpec* FindCliOption(std::string_view name) {
    return FindOption(CliOptionTable(), name);
}

bool IsProductionLineOption(OptionId id) {
    switch (id) {
        case OptionId::Ports:
        case OptionId::Log:
        case OptionId::Serial:
        case OptionId::SerialState:
        case OptionId::Repeat:
            return true;
        default:
            return false;
    }
}

std::string OptionsHelpText() {
    return OptionsHelpLines(OnePortRows(), kHelpLayout, [](OptionId id) {
        return id == OptionId::SimFault ? IndentedLines(sim::Faults::faultGrammar(), "    ")
                                        : std::string();
    });
}

std::string ProductionLineHelpText() {
    const std::span<const OptionSpec> table = kOptions;
    return OptionHelpLines({"", "--port", "PORT (again)", false}, kPortAgainHelp, kHelpLayout) +
           OptionsHelpLines(table.subspan(OnePortRows().size()), kHelpLayout);
}

}  // namespace tarvo
