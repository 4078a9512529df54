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

// What one step adds to a job: the median of the job with it less the median without it,
// bounded by the extremes of the two (the most it can be: the slowest with it less the
// fastest without; the least: the other way round). Nullopt when either side has no runs.
std::optional<RunFigures> StepFigures(const std::optional<RunFigures>& withStep,
                                      const std::optional<RunFigures>& withoutStep);

}  // namespace tarvo::bench
