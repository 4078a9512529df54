#pragma once
// --repeat's question between rounds. On a terminal the operator is asked "Next board: Enter
// to program, q to quit"; without one (a script, a foot switch feeding a pipe) each line of
// standard input starts the next round. The wait blocks on standard input and on the stop
// signal's pipe, so Ctrl-C ends it at once.

#include <iosfwd>

namespace tarvo {

enum class NextBoard { Program, Quit, Stopped };

NextBoard AskForNextBoard(std::ostream& err, bool terminal);

}  // namespace tarvo
