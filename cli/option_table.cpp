#include "cli/option_table.h"

#include <array>

#include "sim/faults.h"

namespace tarvo {
namespace {

constexpr std::size_t kHelpColumn = 24;

// Windows names its ports COMn, from COM1 to COM256.
#ifdef _WIN32
constexpr const char* kPortHelp =
    "a port's name as --list-ports shows it (COM3, COM12),\n"
    "serial:SN for the USB adapter with serial number SN, or\n"
    "sim for a built-in simulated chip\n";
#else
constexpr const char* kPortHelp =
    "com1..com4 (/dev/ttyS0..3), a port's name as --list-ports\n"
    "shows it (ttyUSB0), a device path such as /dev/ttyUSB0,\n"
    "serial:SN for the USB adapter with serial number SN, or\n"
    "sim for a built-in simulated chip\n";
#endif

constexpr std::array<OptionSpec, 18> kOptions{{
    {OptionId::Port, "", "--port", "PORT", kPortHelp},
    {OptionId::ListPorts, "", "--list-ports", "",
     "print the serial ports with their description,\n"
     "manufacturer, USB serial number and VID:PID, and exit\n"},
    {OptionId::Device, "", "--device", "DEVICE", "JK1, JK3 or JL3\n"},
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
     "(a scan and a CRC-16), so the flash is not sent back; off\n"
     "by default, when each command is a run of its own\n"},
    {OptionId::Quiet, "-q", "--quiet", "", "print errors and warnings only\n"},
    {OptionId::Verbose, "-v", "--verbose", "",
     "also print answered questions, the run frame and details\n"},
    {OptionId::Help, "-h", "--help", "", "print this help and exit\n"},
    {OptionId::Version, "", "--version", "", "print the version and exit\n"},
}};

}  // namespace

std::span<const OptionSpec> CliOptionTable() {
    return kOptions;
}

const OptionSpec* FindCliOption(std::string_view name) {
    return FindOption(CliOptionTable(), name);
}

std::string OptionsHelpText() {
    return OptionsHelpLines(CliOptionTable(), {kHelpColumn, true}, [](OptionId id) {
        return id == OptionId::SimFault ? IndentedLines(sim::Faults::faultGrammar(), "    ")
                                        : std::string();
    });
}

}  // namespace tarvo
