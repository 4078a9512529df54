#pragma once
// Whoever watches a run's conversation beside the port (the trace): what the link does that no
// byte on the port shows. The port seam stays exactly what a port needs; an observer sees and
// changes nothing.

#include <chrono>
#include <string>

namespace tarvo {

class LineObserver {
public:
    virtual ~LineObserver() = default;

    // The link is about to hold the line idle for `span` before its next byte, as the chip's
    // timing asks.
    virtual void idleBeforeByte(std::chrono::nanoseconds span) = 0;
    // A job's next command (erase, verify, ...) begins.
    virtual void commandBegins(const std::string& name) = 0;
    // A request is about to be sent again; `what` says which and why.
    virtual void sentAgain(const std::string& what) = 0;
};

}  // namespace tarvo
