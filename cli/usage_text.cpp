#include "cli/usage_text.h"

#include <cstdio>

#include "cli/diagnose_job.h"
#include "cli/exit_code.h"
#include "cli/option_table.h"

#include "tarvo_version.h"

namespace tarvo {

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
        "  read [FILE]       read the chip into the image and, with FILE, save it as its\n"
        "                    name says: raw binary for FILE.bin, Intel HEX for FILE.hex\n"
        "                    or FILE.ihx, S19 for FILE.s19, .s, .srec or .mot\n"
        "  dump              print the image as hex dump lines\n"
        "  diagnose          check the connection step by step and say what is wrong:\n"
        "                    the port, the line's and the monitor's echo, the adapter's\n"
        "                    latency, the break, the security status, a few reads\n"
        "                    (a job of its own; --report FILE writes it all to FILE)\n"
        "The image is the 64 KiB memory image of one job: read fills it, program FILE and\n"
        "verify FILE load their file into it, and it starts erased ($FF).\n"
        "FILE is S19 (.s19 .s1 .mot .srec), Intel HEX (.hex .ihx), raw binary with its load\n"
        "address (FILE.bin@0xEC00), or Tektronix, MOS Technology or TI-TXT by content.\n"
        "FILE - is standard input for program and verify (S19 or Intel HEX by content,\n"
        "-@0xEC00 for raw binary) and standard output for read (S19).\n"
        "\n"
        "Options:\n" +
        OptionsHelpText() +
        "\n"
        "Ctrl-C (or SIGTERM, or SIGHUP) stops the running command as the window's Stop Run\n"
        "does; the target is left unpowered. Each option that takes a value may be given once\n"
        "(--sim-fault may be repeated).\n"
        "\n" +
        "Production line:\n" + ProductionLineHelpText() + "\n" + "Exit codes:\n";
    for (const auto& entry : ExitCodeTable()) {
        // The code right-aligned in three columns; the meaning whole, however long.
        const std::string code = std::to_string(ToInt(entry.code));
        text += "  " + std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') + code + "  ";
        text.append(entry.meaning);
        text += '\n';
    }
    text += "\n" + DiagnoseExitCodesText();
    text +=
        "\n"
        "Examples:\n"
        "  tarvo-cli --port /dev/ttyUSB0 --device JK3 erase blank program app.s19 verify "
        "app.s19\n"
        "  tarvo-cli --port serial:A50285BI --device JK3 read backup.s19\n"
        "  tarvo-cli --port ttyUSB0 --device JK3 diagnose --report tarvo-report.txt\n";
    return text;
}

int UsageError(std::ostream& err, const std::string& message) {
    err << "tarvo-cli: " << message << '\n' << kUsageHint << '\n';
    return ToInt(ExitCode::Usage);
}

std::string VersionText() {
    return std::string("tarvo-cli ") + kTarvoVersion + "\n";
}

}  // namespace tarvo
