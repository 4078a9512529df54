// tarvo-cli: programs 68HC908JK1/JK3/JL3 chips from the command line, on the same core as the
// window. See cli/ for everything behind this entry point.

#ifdef TARVO_WITH_QT
#include <QCoreApplication>
#endif
#include <iostream>
#include <string>
#include <vector>

#include "app/no_core_dumps.h"
#include "cli/cli_program.h"
#include "cli/exit_code.h"
#include "cli/target_connection.h"
#include "platform/terminal.h"
#include "production_line/gang_options.h"
#include "production_line/gang_program.h"

int main(int argc, char** argv) {
    // Before any argument is read: a code on the command line is held from here on.
    tarvo::KeepOutOfCoreDumps();
    // With standard output closed, the first file the job opened would take its descriptor and
    // the status lines would be written into that file.
    if (!tarvo::IsStreamOpen(tarvo::StandardStream::Output)) {
        std::cerr << "tarvo-cli: standard output is closed: nothing could be printed\n";
        return tarvo::ToInt(tarvo::ExitCode::File);
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef TARVO_WITH_QT
    // Real serial ports and their waits run on the Qt event loop.
    QCoreApplication application(argc, argv);
#endif
    // Several ports, a board log, serial numbers or --repeat: the production line's job.
    if (tarvo::IsGangJob(args)) {
        return tarvo::RunGangProgram(args, std::cout, std::cerr,
                                     *tarvo::MakeSystemPortEnumerator());
    }
    return tarvo::RunCliProgram(args, std::cout, std::cerr);
}
