#include "cli/usage_text.h"

#include <cstdio>

#include "cli/exit_code.h"
#include "cli/gang_usage_text.h"
#include "sim/faults.h"

#ifndef TARVO_VERSION
#define TARVO_VERSION "unknown"
#endif

namespace tarvo {

namespace {

std::string Indented(std::string_view lines, std::string_view indent) {
    std::string text;
    bool atLineStart = true;
    for (char c : lines) {
        if (atLineStart) {
            text += indent;
        }
        text += c;
        atLineStart = c == '\n';
    }
    return text;
}

}  // namespace

std::string UsageText() {
    std::string text =
        "Usage: tarvo-cli [options] COMMAND...\n"
        "\n"
        "Programs the flash of a 68HC908JK1, 68HC908JK3 or 68HC908JL3 through its ROM monitor.\n"
        "The commands run in the order given, each with its own power cycle of the target, and\n"
        "the job stops at the first failure. Files are read and checked before the target is\n"
        "powered.\n"
        "\n"
        "Commands:\n"
        "  erase             erase the whole flash (always with the blank security code)\n"
        "  blank             check that the flash and vector ranges are blank\n"
        "  program [FILE]    program the records of FILE, or without FILE the image\n"
        "  verify [FILE]     compare the chip with FILE, or without FILE with the image\n"
        "  read [FILE]       read the chip into the image and, with FILE, save it (Intel\n"
        "                    HEX for FILE.hex or FILE.ihx, else S19)\n"
        "  dump              print the image as hex dump lines\n"
        "The image is the 64 KiB memory image of one job: read fills it, program FILE and\n"
        "verify FILE load their file into it, and it starts erased ($FF).\n"
        "FILE is S19 (.s19 .s1 .mot .srec), Intel HEX (.hex .ihx), raw binary with its load\n"
        "address (FILE.bin@0xEC00), or Tektronix, MOS Technology or TI-TXT by content.\n"
        "\n"
        "Options:\n"
        "  --port PORT           com1..com4 (/dev/ttyS0..3), a port's name as --list-ports\n"
        "                        shows it (ttyUSB0), a device path such as /dev/ttyUSB0,\n"
        "                        serial:SN for the USB adapter with serial number SN, or\n"
        "                        sim for a built-in simulated chip\n"
        "  --list-ports          print the serial ports with their description,\n"
        "                        manufacturer, USB serial number and VID:PID, and exit\n"
        "  --device DEVICE       JK1, JK3 or JL3\n"
        "  --security CODE       the code that verify and read send: blank ($FF x 8), clear\n"
        "                        ($00 x 8), buffer (the image's bytes $FFF6..$FFFD, the\n"
        "                        default) or 16 hex digits; a command line is visible to\n"
        "                        other users, so prefer --security-file\n"
        "  --security-file FILE  read the 16 hex digits from FILE ('-' for standard input;\n"
        "                        lines beginning with '#' are ignored)\n"
        "  -f, --force           let 'read FILE' replace an existing FILE\n"
        "  --trace FILE          write every byte of the line to FILE with its time and\n"
        "                        direction (the security code is masked)\n"
        "  --sim-image FILE      with --port sim: the simulated chip starts with FILE\n"
        "                        in its flash instead of erased\n"
        "  --sim-security CODE   with --port sim: the simulated chip's security bytes\n"
        "                        $FFF6..$FFFD (16 hex digits)\n"
        "  --sim-fault FAULT     with --port sim: script a fault into the simulated chip or\n"
        "                        its line, to rehearse what a job does then (repeatable):\n" +
        Indented(sim::Faults::faultGrammar(), "    ") +
        "  --realtime            with --port sim: pace the line at 9600 baud like a real\n"
        "                        chip (by default the simulated chip runs as fast as it can)\n"
        "  -q, --quiet           print errors and warnings only\n"
        "  -v, --verbose         also print answered questions, the run frame and details\n"
        "  -h, --help            print this help and exit\n"
        "  --version             print the version and exit\n"
        "\n"
        "Ctrl-C (or SIGTERM, or SIGHUP) stops the running command as the window's Stop Run\n"
        "does; the target is left unpowered. Each option that takes a value may be given once\n"
        "(--sim-fault may be repeated).\n"
        "\n" +
        GangUsageText() + "Exit codes:\n";
    for (const auto& entry : ExitCodeTable()) {
        char line[128];
        std::snprintf(line, sizeof line, "  %3d  %.*s\n", ToInt(entry.code),
                      static_cast<int>(entry.meaning.size()), entry.meaning.data());
        text += line;
    }
    text +=
        "\n"
        "Examples:\n"
        "  tarvo-cli --port /dev/ttyUSB0 --device JK3 erase blank program app.s19 verify "
        "app.s19\n"
        "  tarvo-cli --port serial:A50285BI --device JK3 read backup.s19\n";
    return text;
}

std::string VersionText() {
    return std::string("tarvo-cli ") + TARVO_VERSION + "\n";
}

}  // namespace tarvo
