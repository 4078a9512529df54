#pragma once
// The operator panel seam: what the operations tell the operator and ask of them. Each panel
// (the main window, the command line, the tests' recorder) decides how it shows it.

#include <string>

#include "image/message_sink.h"

namespace tarvo {

// The operations an operator starts, and PowerOff: the chip's power, which stops a run.
enum class Button { Erase, Blank, Program, Verify, Read, PowerOff };
// An operation's outcome colour: Black not run since the last run began, Red begun and not
// (yet) succeeded, Lime succeeded.
enum class CaptionColour { Black, Red, Lime };

class OperatorPanel : public MessageSink {
public:
    // What the run is doing now, or how it ended.
    virtual void setStatus(const std::string& text) = 0;
    // The run's progress; the core keeps the numbers and clamps the position.
    virtual void setGauge(int minimum, int maximum, int position) = 0;
    // The outcome colour of an operation.
    virtual void setCaptionColour(Button button, CaptionColour colour) = 0;
    // Run start: run controls locked. Nothing that the run reads (the file and the buffer, the
    // port, the device, the security code) may change until it ends; the only thing offered
    // is the stop.
    virtual void lockForRun() = 0;
    // Run end: the run controls unlocked again, and the stop no longer offered.
    virtual void unlockAfterRun() = 0;
    // The name of the file the buffer holds; empty once a Read has cleared the buffer.
    virtual void setFileNameBox(const std::string& text) = 0;
    // A line of information that is neither a status nor an error (for example bytes of a file
    // left out of programming, or a port that cannot drive DTR/RTS), shown so that the run
    // goes on without an answer.
    virtual void notice(const std::string& text) = 0;
    // A line for an operator who asked to see how the job went (tarvo-cli -v): which line
    // speed a job kept and why, a block sent again. Nothing where no one asked.
    virtual void detail(const std::string&) {}
};

}  // namespace tarvo
