#pragma once
// Where one board of a production line says what it does: its lines come out whole and
// prefixed with its port through the console, its status and gauge on the console's board,
// and its last status or error text is its result. The job itself runs as every board's does
// (RunJobRounds, cli/job_driver.h), on the board's own thread, port, pump and session.

#include <cstddef>
#include <memory>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/job_driver.h"
#include "cli/job_files.h"
#include "cli/serial_number.h"
#include "production_line/gang_console.h"

namespace tarvo {

class LineBoardPanel {
public:
    virtual ~LineBoardPanel() = default;
    virtual BoardOutput output() = 0;
};

std::unique_ptr<LineBoardPanel> MakeLineBoardPanel(const CliOptions& options, GangConsole& console,
                                                   std::size_t index);

}  // namespace tarvo
