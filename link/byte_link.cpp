#include "link/byte_link.h"

#include <algorithm>

namespace tarvo {
namespace {

void StartTimer1(Session& session, int milliseconds) {
    session.state.TimerExpired = false;
    session.pump.startTimer(milliseconds, [&session] { Timer1Timer(session); });
}

void StartFineTimer1(Session& session, std::chrono::nanoseconds span) {
    session.state.TimerExpired = false;
    session.pump.startFineTimer(span, [&session] { Timer1Timer(session); });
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

// Blocks until the line has been idle as long as its listener needs. False when the operator
// confirmed a stop meanwhile.
bool WaitForIdleLine(Session& session) {
    const std::chrono::nanoseconds left = session.line.quietUntil - session.pump.now();
    if (left <= std::chrono::nanoseconds::zero()) {
        return true;
    }
    session.port.noteWait(left);
    StartFineTimer1(session, left);
    for (;;) {
        if (StopConfirmed(session)) {
            return false;
        }
        if (session.state.TimerExpired) {
            return true;
        }
        session.pump.pumpOnce();
    }
}

std::chrono::nanoseconds IdleAfterReceived(LineListener listener) {
    return listener == LineListener::Monitor ? kIdleAfterMonitorFrame : kIdleBeforeRoutineByte;
}

void HoldLineUntil(Session& session, std::chrono::nanoseconds until) {
    session.line.quietUntil = std::max(session.line.quietUntil, until);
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
        if (!WaitForIdleLine(session)) {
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
    session.line.lastReceived = session.pump.now();
    HoldLineUntil(session, session.line.lastReceived + IdleAfterReceived(session.line.listener));
    return true;
}

void CommandEnded(Session& session) {
    HoldLineUntil(session, session.line.lastReceived + kIdleAfterCommand);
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
