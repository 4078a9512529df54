#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace tarvo {

bool IsTerminal(StandardStream stream) {
    return ::isatty(static_cast<int>(stream)) == 1;
}

bool IsStreamOpen(StandardStream stream) {
    return ::fcntl(static_cast<int>(stream), F_GETFD) >= 0;
}

std::size_t TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

std::string SystemRelease() {
    utsname names{};
    if (::uname(&names) != 0) {
        return {};
    }
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::tm UtcCalendar(std::time_t seconds) {
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    return utc;
}

}  // namespace tarvo
