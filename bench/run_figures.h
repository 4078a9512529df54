#pragma once
// The figures of a case run several times in real time: the median, which one slow wake-up of
// a loaded machine does not move, with the least and the most that were seen.

#include <optional>
#include <vector>

namespace tarvo::bench {

struct RunFigures {
    double median = 0;
    double min = 0;
    double max = 0;
    int runs = 0;
};

// Nullopt for no runs. With an even count the median is the mean of the middle two.
std::optional<RunFigures> FiguresOf(std::vector<double> seconds);

}  // namespace tarvo::bench
