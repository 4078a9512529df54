#pragma once
// The whole of tarvo-cli behind its entry point: parse, check the files, connect, set up the
// session as the window's start-up and choices would, run the job, and give the exit code.

#include <ostream>
#include <string>
#include <vector>

namespace tarvo {

// `args` without the program name. Needs a QCoreApplication for real ports.
int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tarvo
