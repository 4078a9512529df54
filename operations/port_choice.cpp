#include "operations/port_choice.h"

namespace tarvo {

bool SelectComportChange(Session& session, const std::string& devicePath) {
    if (devicePath.empty()) {
        return false;
    }
    ComPort& port = session.port;
    port.setDevicePath(devicePath);
    if (!port.open()) {
        session.panel.errorBox("Cannot open the port " + port.deviceName() + ": " +
                               port.openError());
        return false;
    }
    port.setRts(false);
    port.setDtr(true);
    WarnIfNoModemLines(session);
    WarnIfSlowAdapter(session);
    return port.isOpen();
}

void WarnIfSlowAdapter(Session& session) {
    if (const std::string text = session.port.takeAdapterNotice(); !text.empty()) {
        session.panel.notice(text);
    }
}

void WarnIfNoModemLines(Session& session) {
    if (session.modemLinesWarned || session.port.canDriveModemLines()) {
        return;
    }
    session.modemLinesWarned = true;
    session.panel.notice("The port " + session.port.deviceName() +
                         " cannot drive DTR/RTS, so the target's power is not switched from "
                         "here; the runs go on without it.");
}

void WarnIfDeviceLost(Session& session) {
    if (!session.port.takeDeviceLost()) {
        return;
    }
    session.panel.notice("The serial device " + session.port.deviceName() +
                         " went away during the run (an adapter unplugged or a cable pulled). "
                         "Connect it again, then choose the port again before the next run.");
}

}  // namespace tarvo
