#include "cli/gang_usage_text.h"

namespace tarvo {

std::string GangUsageText() {
    return "Production line:\n"
           "  --port PORT (again)   more than one --port, or --ports A,B,..., runs the job on\n"
           "                        every port at once: lines prefixed with the port, a\n"
           "                        summary table at the end; the exit code is 0 when every\n"
           "                        board succeeded, 130 after Ctrl-C, else the code of the\n"
           "                        first failing board in port order\n"
           "  --log FILE            append one JSON line per board: time, port, adapter,\n"
           "                        device, commands, result, exit code, seconds, CRC-32 of\n"
           "                        the ranges (without the security bytes), serial number\n"
           "  --serial ADDR:START[:STEP[:BYTES]]\n"
           "                        write a number (big-endian, BYTES long, default 2) at ADDR\n"
           "                        of each board before program, START upward by STEP\n"
           "  --serial-state FILE   the next serial number, kept between jobs (needed with\n"
           "                        --serial); a board's number is never given again\n"
           "  --repeat              after each round ask \"Next board: Enter to program, q to\n"
           "                        quit\" (without a terminal: one line of input a round)\n"
           "\n";
}

}  // namespace tarvo
