#include "operations/run_frame.h"

#include "link/byte_link.h"
#include "operations/gauge.h"
#include "operations/port_choice.h"

namespace tarvo {
namespace {

constexpr int kPowerOffMs = 2500;
constexpr int kPowerOnMs = 1000;
constexpr int kRunEndPowerOffMs = 250;

void PowerOffTarget(Session& session) {
    WaitWithDtr(session, false, kRunEndPowerOffMs);
    // A routine's bursts may have left two stop bits; the port goes back to the monitor's.
    UseStopBits(session, StopBits::One);
    session.port.setRts(true);
    WarnIfNoModemLines(session);
    WarnIfDeviceLost(session);
    session.target = TargetUnpowered{};
}

void ClearRunFlags(Session& session) {
    session.state.Busy = false;
    session.state.StopRequested = false;
}

}  // namespace

void BeforeRun(Session& session) {
    session.panel.lockForRun();
    SetGauge(session, 0, 8, 0);
    if (KeptBetweenRuns(session.target)) {
        session.state.StopRequested = false;
        session.state.UserAborted = false;
        return;
    }
    PowerCycleIntoMonitor(session);
}

void PowerCycleIntoMonitor(Session& session) {
    session.panel.setStatus(kInitialDeviceWaitingText);
    UseStopBits(session, StopBits::One);
    session.port.setRts(false);
    WaitWithDtr(session, false, kPowerOffMs);
    WaitWithDtr(session, true, kPowerOnMs);
    WarnIfNoModemLines(session);
    session.panel.setStatus(kSecurityCodeLoadingText);
    session.state.StopRequested = false;
    session.state.UserAborted = false;
    session.port.flushInput();
    session.port.flushOutput();
    // The chip has just come up in its monitor, and the line has been idle for a second.
    session.line = LineTiming{};
    session.target = TargetInMonitor{};
}

void AfterRun(Session& session) {
    session.panel.unlockAfterRun();
    PowerOffTarget(session);
    ClearRunFlags(session);
}

void AfterSuccessfulRun(Session& session) {
    if (!KeptBetweenRuns(session.target)) {
        AfterRun(session);
        return;
    }
    session.panel.unlockAfterRun();
    ClearRunFlags(session);
}

void EndResidentPowerCycle(Session& session) {
    if (KeptBetweenRuns(session.target)) {
        PowerOffTarget(session);
        // A click during that wait only shortened it, as at a run's end; it stops nothing.
        ClearRunFlags(session);
    }
}

void ClearColor(Session& session) {
    for (Button button : {Button::Erase, Button::Blank, Button::Program, Button::Verify,
                          Button::Read, Button::PowerOff}) {
        session.panel.setCaptionColour(button, CaptionColour::Black);
    }
}

}  // namespace tarvo
