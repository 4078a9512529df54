#include "production_line/next_board_prompt.h"

#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "cli/stop_signal.h"
#include "platform/waits.h"

namespace tarvo {

NextBoard AskForNextBoard(std::ostream& err, bool terminal) {
    if (terminal) {
        err << "Next board: Enter to program, q to quit " << std::flush;
    }
    std::string line;
    while (true) {
        if (StopSignal::raised()) {
            return NextBoard::Stopped;
        }
        const WaitOutcome ready = WaitToRead(STDIN_FILENO, StopSignal::wakeFd());
        if (ready == WaitOutcome::Failed) {
            return NextBoard::Quit;
        }
        if (ready == WaitOutcome::Stopped) {
            StopSignal::drainWakeFd();
            continue;
        }
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return NextBoard::Quit;  // the end of standard input: no more boards
        }
        if (c == '\n') {
            return line == "q" || line == "Q" || line == "quit" ? NextBoard::Quit
                                                                : NextBoard::Program;
        }
        line += c;
    }
}

}  // namespace tarvo
