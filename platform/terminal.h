#pragma once
// The terminal and the standard streams, as each system asks after them (terminal_posix.cpp,
// terminal_win32.cpp), and the other small questions of the system the programs put.

#include <ctime>
#include <string>

namespace tarvo {

enum class StandardStream { Input = 0, Output = 1, Error = 2 };

// Whether the stream is a terminal (a console on Windows).
bool IsTerminal(StandardStream stream);
// Whether the stream has anything behind it: a closed standard output would hand its
// descriptor to the first file the job opens.
bool IsStreamOpen(StandardStream stream);
// The width of the terminal behind standard error; 80 when it cannot be told.
std::size_t TerminalColumns();

// The system, its release and the machine, never the machine's name: "Linux 6.1.0 x86_64",
// "Windows 10.0.19045 x86_64". Empty when it cannot be told.
std::string SystemRelease();

// `seconds` as a calendar time in UTC.
std::tm UtcCalendar(std::time_t seconds);

}  // namespace tarvo
