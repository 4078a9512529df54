#include "link/byte_link.h"

namespace tarvo {
namespace {

void StartTimer1(Session& session, int milliseconds) {
    session.state.TimerExpired = false;
    session.pump.startTimer(milliseconds, [&session] { Timer1Timer(session); });
}

// Turns a raised stop request into the operator's question. True when the operator confirmed
// the stop; a No withdraws any earlier confirmation and the wait goes on.
bool StopConfirmed(Session& session) {
    ProgramState& state = session.state;
    if (!state.StopRequested) {
        return false;
    }
    state.StopRequested = false;
    if (session.panel.askYesNo(kStopQuestionText)) {
        state.UserAborted = true;
        return true;
    }
    state.UserAborted = false;
    return false;
}

}  // namespace

void SendByte(Session& session, std::uint8_t value) {
    ComPort& port = session.port;
    if (!port.isOpen()) {
        session.panel.errorBox(kComportNotFoundText);
        return;
    }
    // What is already pending (a click on Stop Run) is handled before the byte goes out.
    session.pump.pumpPending();
    for (;;) {
        if (StopConfirmed(session)) {
            return;
        }
        if (port.outputFree() > 0) {
            break;
        }
        // The output buffer drains on the pump; block until it has room or the operator acts.
        session.pump.pumpOnce();
    }
    port.writeByte(value);
}

bool ReadByte(Session& session, std::uint8_t& value, int timeoutMs) {
    ProgramState& state = session.state;
    ComPort& port = session.port;
    value = 0;
    StartTimer1(session, timeoutMs);
    for (;;) {
        // What is pending first, so a stop raised before this wait (or while a byte already
        // waits) is seen without blocking until the next event.
        session.pump.pumpPending();
        if (StopConfirmed(session)) {
            // Timer1 keeps running; the next start clears its flag.
            return false;
        }
        if ((port.isOpen() && port.byteWaiting()) || state.TimerExpired) {
            break;
        }
        session.pump.pumpOnce();
    }
    if (!port.isOpen() || !port.byteWaiting()) {
        return false;
    }
    value = port.readByte();
    state.TimerExpired = false;
    session.pump.stopTimer();
    return true;
}

void WaitWithDtr(Session& session, bool dtrOn, int milliseconds) {
    ProgramState& state = session.state;
    session.port.setDtr(dtrOn);
    StartTimer1(session, milliseconds);
    session.pump.pumpPending();
    for (;;) {
        if (state.StopRequested) {
            session.pump.stopTimer();
            state.TimerExpired = true;
        }
        if (state.TimerExpired) {
            return;
        }
        session.pump.pumpOnce();
    }
}

void Timer1Timer(Session& session) {
    // The pump has already stopped the one-shot timer before calling here.
    session.state.TimerExpired = true;
}

void PowerOffClick(Session& session) {
    session.state.StopRequested = true;
    if (!session.state.Busy) {
        session.port.setDtr(false);
    }
}

}  // namespace tarvo
