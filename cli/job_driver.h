#pragma once
// The one driver of a job of tarvo-cli: the files checked once, then rounds of boards, each
// board's job run on its own port, pump and session. What differs between a one-port job and
// a production line is its presentation (JobPresentation): the one-port job is a line of one
// board whose texts go out as they are, with its record, one round and no summary; the
// production line prefixes each board's lines, numbers the boards, keeps their log, sums up
// each round and asks for the next board.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "cli/job_files.h"
#include "cli/job_record.h"
#include "cli/job_runner.h"
#include "cli/serial_number.h"
#include "cli/target_connection.h"
#include "cli/text_panel.h"
#include "diagnose/port_facts.h"
#include "link/port_enumerator.h"
#include "operations/operator_panel.h"

namespace tarvo {

// One board of a round, with its port resolved before any board is powered.
struct Board {
    std::size_t index = 0;   // in port order
    std::string portName;    // as given (`--port` or `--ports`); empty without --port
    PortChoice port;         // as parsed
    bool offline = false;    // the job has no command for the chip
    bool simulated = false;  // a built-in simulated chip of its own (--port sim)
    std::string devicePath;  // empty when the port did not resolve, offline or simulated
    std::string portWhy;     // how a port given no --port was chosen
    std::string portError;   // why the board has no port
    PortFacts portFacts{"simulated chip", {}, {}, {}, {}, {}, {}};  // for diagnose
    // The records of each program and verify file for this board alone, with its serial
    // number in them.
    CheckedRecords records;
    std::optional<std::uint64_t> serialNumber;
};

struct BoardResult {
    ExitCode code = ExitCode::Internal;
    std::string resultText;  // the board's last status or error text
    std::uint32_t imageCrc = 0;
    double seconds = 0;
    std::string startedUtc;
};

// Where one board's texts go: the panel its operations talk to, the text panel behind it,
// the stream of its other texts (a diagnosis) and that of its dump lines; and what its result
// text is once its job has ended (its last status or error text).
struct BoardOutput {
    OperatorPanel& panel;
    TextPanel& text;
    std::ostream& textOut;
    std::ostream& dumpOut;
    std::function<std::string()> resultText;
};

// The job's presentation and policy. The calls about one board (boardOutput to boardLeft)
// come on that board's thread; the others on the driver's.
class JobPresentation {
public:
    virtual ~JobPresentation() = default;

    // The job's own texts: the files' check, the trace's file.
    virtual TextPanel& jobPanel() = 0;
    // After the files' check and before the trace is opened: the job's exit code when it
    // cannot go on (the reason told).
    virtual std::optional<ExitCode> prepare(const CheckedJobFiles& files) = 0;
    // Each board's number for a round of `count`; nothing (the reason told) when the round
    // cannot start.
    virtual std::optional<std::vector<std::optional<std::uint64_t>>> numberRound(
        std::size_t count) = 0;
    // A round that cannot start for a reason of the driver's (a board's records).
    virtual void roundError(const std::string& text) = 0;
    // Every board resolved, none powered: false (the reason told) to power none.
    virtual bool boardsStarting(const std::vector<Board>& boards) = 0;
    // The board's output, there until the round has ended.
    virtual BoardOutput boardOutput(const Board& board) = 0;
    // The board's connection is made; `place` says where the job runs.
    virtual void boardPlaced(const Board& board, const JobPlace& place,
                             TargetConnection& connection) = 0;
    // The board's commands have run (not a diagnosis), its connection still there: before
    // the last check of the job's outputs.
    virtual void commandsEnded(const Board& board, TargetConnection& connection) = 0;
    // The board's job has ended, whatever the way.
    virtual void boardEnded(const Board& board, const BoardResult& result) = 0;
    // The board's connection goes, whatever happened, after boardPlaced.
    virtual void boardLeft(const Board& board) = 0;
    // The code of a board whose port could not be selected (the port choice has said why):
    // the production line counts one that Ctrl-C stopped meanwhile as stopped in its summary
    // and log, the one-port job's exit code names the port.
    virtual ExitCode portNotSelected() const = 0;
    // After every board of the round has ended: true for another round.
    virtual bool roundEnded(const std::vector<Board>& boards,
                            const std::vector<BoardResult>& results) = 0;
    // The job's exit code; `roundStarted` is false when the last round could not start.
    virtual ExitCode jobCode(bool roundStarted) = 0;
};

struct JobToRun {
    const CliOptions& options;
    // One a board, in order: one with no --port for a one-port job without it.
    std::vector<std::string> portNames;
    std::vector<PortChoice> ports;
    std::optional<SerialNumberSpec> serial;
};

// Checks the files, opens the trace and runs rounds of boards until the presentation says
// the job has ended; the job's exit code.
ExitCode RunJobRounds(const JobToRun& job, JobPresentation& presentation,
                      const PortEnumerator& ports);

}  // namespace tarvo
