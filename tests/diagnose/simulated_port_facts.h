#pragma once
// What a connection check learns of the simulated chip's port: a name and nothing of a USB
// adapter, so no step waits on an adapter's facts.

#include "diagnose/connection_check.h"

namespace tarvo::testing {

inline const PortFacts kSimulatedPortFacts{"simulated chip", {}, {}, {}, {}, {}, {}};

}  // namespace tarvo::testing
