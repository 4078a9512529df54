#include "bench/run_figures.h"

#include <algorithm>

namespace tarvo::bench {

std::optional<RunFigures> FiguresOf(std::vector<double> seconds) {
    if (seconds.empty()) {
        return std::nullopt;
    }
    std::sort(seconds.begin(), seconds.end());
    const std::size_t middle = seconds.size() / 2;
    const double median =
        seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
    return RunFigures{median, seconds.front(), seconds.back(), static_cast<int>(seconds.size())};
}

}  // namespace tarvo::bench
