#pragma once
// The progress gauge as an operation drives it. The core keeps the numbers, clamps the
// position into the range as the gauge control does, and shows every change on the panel.

#include "operations/session.h"

namespace tarvo {

void SetGauge(Session& session, int minimum, int maximum, int position);
// One step forward; a gauge already at its maximum stays there.
void StepGauge(Session& session);

}  // namespace tarvo
