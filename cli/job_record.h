#pragma once
// What a job did, as it does it: the figures --verbose prints after each step (its time and
// bytes per second), and with --json the whole job as JSON lines on standard output, for CI
// systems and station software. One object a line, of five kinds told by "type":
//   "job"      the port, the chip, the line speed and the commands, once the port is chosen
//   "step"     a command's "start" and "end" (its exit code, seconds, bytes, bytes per second)
//   "progress" a long phase's bytes done, the total and the rate, at each whole percent
//   "status"   each status text the operations show, as the window's status line would
//   "message"  the job's errors, warnings and notes ("level": "error", "warning", "info")
//   "result"   the last line: the exit code and its meaning, the last status text, the last
//              error, and the addresses ($XXXX) a failure names
// The panel never shows the security code, so no line can hold it; file names that would pass
// for one are masked as everywhere else.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace tarvo {

class JsonLine;
class TextPanel;

struct StepFigures {
    double seconds = 0;
    // The bytes of the step's long phases as the gauge counts them: one step a byte, its
    // range one step short of each range's size.
    long bytes = 0;
};

// Where the job runs, for the "job" line and --verbose.
struct JobPlace {
    std::string port;       // the device, "sim" or empty for a job without a target
    std::string portWhy;    // how a port given no --port was chosen, or empty
    std::string device;     // "MC68HC908JK3"
    std::string lineSpeed;  // "9600 baud 8N1"
};

class JobRecord {
public:
    // `json`: where the JSON lines go, or null for none.
    explicit JobRecord(std::ostream* json);

    // The job's clock in seconds (the simulator's virtual one for a simulated chip); the
    // steady clock until set. Set it back to empty before what it reads goes.
    void setClock(std::function<double()> clockSeconds);

    void job(const JobPlace& place, const std::vector<JobCommand>& commands);
    void status(const std::string& text);
    void gauge(int minimum, int maximum, int position);
    void message(std::string_view level, const std::string& text);
    void stepStarted(const JobCommand& command);
    StepFigures stepEnded(const JobCommand& command, int exitCode);
    // The last line of the job.
    void result(int exitCode);

private:
    double now() const;
    void bankPhase();
    void write(const JsonLine& line);

    std::ostream* json_;
    std::function<double()> clock_;
    std::string lastStatus_;
    std::string lastError_;
    std::string step_;
    double stepStart_ = 0;
    long stepBytes_ = 0;
    // The gauge's phase now.
    int minimum_ = 0;
    int maximum_ = 0;
    int position_ = 0;
    double phaseStart_ = 0;
    int shownPercent_ = -1;
};

// A step's start and end as the job runner sees them: the record told (when the panel has
// one), and under --verbose a line with the step's time and bytes per second.
void NoteStepStart(TextPanel& panel, const JobCommand& command);
void NoteStepEnd(TextPanel& panel, const JobCommand& command, int exitCode);

// The addresses ("$EC10") `text` names, in order, each once.
std::vector<std::string> AddressesNamed(const std::string& text);

}  // namespace tarvo
