#pragma once
// What Exit does in the window, and what every job of the command line does at its end: RTS
// on, DTR off, so the target is left unpowered whatever happened before.

#include "operations/session.h"

namespace tarvo {

inline void LeaveTargetUnpowered(Session& session) {
    if (session.port.isOpen()) {
        session.port.setRts(true);
        session.port.setDtr(false);
    }
}

}  // namespace tarvo
