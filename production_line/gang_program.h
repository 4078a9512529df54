#pragma once
// tarvo-cli on a production line: the same job on several targets at once (one thread, port
// and event loop each), a record of every board (--log), serial numbers (--serial with
// --serial-state) and the next board at a keypress (--repeat).

#include <ostream>
#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo {

// `args` without the program name, as for RunCliProgram. Needs a QCoreApplication.
int RunGangProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const PortEnumerator& ports);

}  // namespace tarvo
