#pragma once
// The gauge as text: a bar that redraws itself on a terminal, or a plain line for a log.

#include <string>

namespace tarvo {

struct GaugeReading {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    double elapsedSeconds = 0;  // since the gauge started at its minimum
};

// Whole percent of the way from minimum to maximum, 0..100; an empty range counts as done.
int GaugePercent(const GaugeReading& gauge);

// "[#########-----------]  45%  1864/4142  912 B/s  0:02 left". The gauge steps once a byte in
// the long phases, so steps per second are bytes per second. Rate and time left show "--"
// until there is enough elapsed time to say anything.
std::string ProgressBarText(const GaugeReading& gauge, int barWidth);

// "  45%  1864/4142  912 B/s  0:02 left": the same without the bar (and without rate and time
// left while they are unknown), for standard error that is not a terminal.
std::string ProgressLineText(const GaugeReading& gauge);

}  // namespace tarvo
