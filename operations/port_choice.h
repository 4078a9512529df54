#pragma once
// Choosing the serial port, and telling the operator once about a port without modem lines.

#include "operations/session.h"

namespace tarvo {

// The port list's change: the device the chosen entry stands for ("Com1".."Com4" are
// /dev/ttyS0..3, an adapter its /dev/ttyUSBn) is opened, RTS off, DTR on (the target is
// powered). A port that cannot be opened gets an error box naming the device and the reason.
// Returns whether the chosen port is now open; an empty path (no entry chosen) does nothing at
// all and returns false. The window applies the enabling rule with the result.
bool SelectComportChange(Session& session, const std::string& devicePath);
// A port is chosen by its device path; a number (a list index) is a mistake caught here, not a
// null path at run time.
bool SelectComportChange(Session& session, int index) = delete;

// Says once per session that the port cannot drive DTR/RTS, so the target's power cannot be
// switched from here; the run carries on.
void WarnIfNoModemLines(Session& session);

// Passes on what the port has to say about its adapter (a slow USB latency timer), if anything.
void WarnIfSlowAdapter(Session& session);

// Says that the port's device went away during the run and what to do, when it did.
void WarnIfDeviceLost(Session& session);

}  // namespace tarvo
