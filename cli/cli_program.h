#pragma once
// The whole of tarvo-cli behind its entry point: parse, check the files, connect, set up the
// session as the window's start-up and choices would, run the job, and give the exit code.

#include <ostream>
#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo {

// `args` without the program name. Needs a QCoreApplication for real ports. `ports` lists the
// system's serial ports for --list-ports and for --port names and serial numbers; the first
// form asks Qt.
int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const PortEnumerator& ports);

}  // namespace tarvo
