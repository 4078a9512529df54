#include "operations/gauge.h"

#include <algorithm>

namespace tarvo {

void SetGauge(Session& session, int minimum, int maximum, int position) {
    GaugeState& gauge = session.gauge;
    gauge.minimum = minimum;
    gauge.maximum = std::max(minimum, maximum);
    gauge.position = std::clamp(position, gauge.minimum, gauge.maximum);
    session.panel.setGauge(gauge.minimum, gauge.maximum, gauge.position);
}

void StepGauge(Session& session) {
    GaugeState& gauge = session.gauge;
    if (gauge.position >= gauge.maximum) {
        return;
    }
    ++gauge.position;
    session.panel.setGauge(gauge.minimum, gauge.maximum, gauge.position);
}

}  // namespace tarvo
