#include "link/run_frame.h"

#include "link/byte_link.h"
#include "link/gauge.h"
#include "link/port_choice.h"

namespace tarvo {
namespace {

constexpr int kPowerOffMs = 2500;
constexpr int kPowerOnMs = 1000;
constexpr int kRunEndPowerOffMs = 250;

void ReportFailure(Session& session, const char* text) {
    if (session.state.UserAborted) {
        session.panel.setStatus(kUserStopText);
    } else {
        session.panel.setStatus(text);
        session.panel.errorBox(text);
    }
    AfterRun(session);
}

}  // namespace

void BeforeRun(Session& session) {
    session.panel.lockForRun();
    SetGauge(session, 0, 8, 0);
    session.panel.setStatus(kInitialDeviceWaitingText);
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
}

void AfterRun(Session& session) {
    session.panel.unlockAfterRun();
    WaitWithDtr(session, false, kRunEndPowerOffMs);
    session.port.setRts(true);
    WarnIfNoModemLines(session);
    WarnIfDeviceLost(session);
    session.state.Busy = false;
    session.state.StopRequested = false;
}

void ErrorEcho(Session& session) {
    ReportFailure(session, kDeviceNotResponseText);
}

void ErrorRead(Session& session) {
    ReportFailure(session, kCommunicationErrorText);
}

void ClearColor(Session& session) {
    for (Button button : {Button::Erase, Button::Blank, Button::Program, Button::Verify,
                          Button::Read, Button::PowerOff}) {
        session.panel.setCaptionColour(button, CaptionColour::Black);
    }
}

void ReportExchangeFailure(Session& session, Exchange failure) {
    if (failure == Exchange::WrongByte) {
        ErrorRead(session);
    } else {
        ErrorEcho(session);
    }
}

}  // namespace tarvo
