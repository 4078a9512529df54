// tarvo-cli: programs 68HC908JK1/JK3/JL3 chips from the command line, on the same core as the
// window. See cli/ for everything behind this entry point.

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Real serial ports and their waits run on the Qt event loop.
    QCoreApplication application(argc, argv);
    return tarvo::RunCliProgram(args, std::cout, std::cerr);
}
