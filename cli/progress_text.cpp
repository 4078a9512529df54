#include "cli/progress_text.h"

#include <cmath>
#include <cstdio>

namespace tarvo {

namespace {

// Below this the rate is mostly noise from the first steps.
constexpr double kMinSecondsForRate = 0.2;

std::string RateAndTimeLeft(const GaugeReading& gauge) {
    const int done = gauge.position - gauge.minimum;
    if (gauge.elapsedSeconds < kMinSecondsForRate || done <= 0) {
        return "-- B/s  --:-- left";
    }
    const double rate = done / gauge.elapsedSeconds;
    const long secondsLeft = std::lround((gauge.maximum - gauge.position) / rate);
    char text[64];
    std::snprintf(text, sizeof text, "%.0f B/s  %ld:%02ld left", rate, secondsLeft / 60,
                  secondsLeft % 60);
    return text;
}

std::string Counts(const GaugeReading& gauge) {
    char text[64];
    std::snprintf(text, sizeof text, "%3d%%  %d/%d", GaugePercent(gauge),
                  gauge.position - gauge.minimum, gauge.maximum - gauge.minimum);
    return text;
}

}  // namespace

int GaugePercent(const GaugeReading& gauge) {
    const long long span = static_cast<long long>(gauge.maximum) - gauge.minimum;
    if (span <= 0) {
        return 100;
    }
    long long done = static_cast<long long>(gauge.position) - gauge.minimum;
    done = done < 0 ? 0 : (done > span ? span : done);
    return static_cast<int>(done * 100 / span);
}

std::string ProgressBarText(const GaugeReading& gauge, int barWidth) {
    const int filled = GaugePercent(gauge) * barWidth / 100;
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(barWidth - filled), '-');
    bar += "] ";
    return bar + Counts(gauge) + "  " + RateAndTimeLeft(gauge);
}

std::string ProgressLineText(const GaugeReading& gauge) {
    // A log line has no width to keep: an unknown rate is left out rather than shown as "--".
    const std::string rate = RateAndTimeLeft(gauge);
    return "  " + Counts(gauge) + (rate.starts_with("--") ? "" : "  " + rate);
}

}  // namespace tarvo
