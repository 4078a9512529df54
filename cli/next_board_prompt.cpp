#include "cli/next_board_prompt.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "cli/stop_signal.h"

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
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {StopSignal::wakeFd(), POLLIN, 0}};
        const int ready = ::poll(waits, StopSignal::wakeFd() >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return NextBoard::Quit;
        }
        if (waits[1].revents != 0) {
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
