#include "link/byte_link.h"

#include <algorithm>

namespace tarvo {
namespace {

// The pump has already stopped the one-shot timer before its expiry is called.
void StartWaitTimer(TargetLink& link, int milliseconds) {
    link.timerExpired = false;
    link.pump.startTimer(milliseconds, [&link] { link.timerExpired = true; });
}

void StartFineWaitTimer(TargetLink& link, std::chrono::nanoseconds span) {
    link.timerExpired = false;
    link.pump.startFineTimer(span, [&link] { link.timerExpired = true; });
}

// Turns a raised stop request into the operator's question (the confirmStop hook). True when
// the operator confirmed the stop; a No withdraws any earlier confirmation and the wait goes on.
bool StopConfirmed(TargetLink& link) {
    ProgramState& state = link.state;
    if (!state.StopRequested) {
        return false;
    }
    state.StopRequested = false;
    if (link.hooks.confirmStop()) {
        state.UserAborted = true;
        return true;
    }
    state.UserAborted = false;
    return false;
}

// Blocks until the line has been idle as long as its listener needs. False when the operator
// confirmed a stop meanwhile.
bool WaitForIdleLine(TargetLink& link) {
    const std::chrono::nanoseconds left = link.line.quietUntil - link.pump.now();
    if (left <= std::chrono::nanoseconds::zero()) {
        return true;
    }
    for (LineObserver* observer : link.observers) {
        observer->idleBeforeByte(left);
    }
    StartFineWaitTimer(link, left);
    for (;;) {
        if (StopConfirmed(link)) {
            return false;
        }
        if (link.timerExpired) {
            return true;
        }
        link.pump.pumpOnce();
    }
}

std::chrono::nanoseconds IdleAfterReceived(LineListener listener) {
    switch (listener) {
        case LineListener::Monitor:
            return kIdleAfterMonitorFrame;
        case LineListener::Routine:
            return kIdleBeforeRoutineByte;
        case LineListener::ResidentRoutine:
            return kIdleBeforeResidentByte;
    }
    return kIdleAfterMonitorFrame;
}

void HoldLineUntil(TargetLink& link, std::chrono::nanoseconds until) {
    link.line.quietUntil = std::max(link.line.quietUntil, until);
}

// Blocks until the line is idle and the output buffer holds `size` more bytes.
Sent WaitToSend(TargetLink& link, int size) {
    ComPort& port = link.port;
    if (!port.isOpen()) {
        link.hooks.portNotOpen();
        return Sent::PortNotOpen;
    }
    // What is already pending (a click on Stop Run) is handled before the byte goes out.
    link.pump.pumpPending();
    for (;;) {
        if (StopConfirmed(link)) {
            return Sent::Stopped;
        }
        if (!WaitForIdleLine(link)) {
            return Sent::Stopped;
        }
        if (port.outputFree() >= size) {
            return Sent::Yes;
        }
        // Its device went away while the byte waited: the port has closed, and the run end
        // names the device.
        if (!port.isOpen()) {
            return Sent::PortNotOpen;
        }
        // The output buffer drains on the pump; block until it has room or the operator acts.
        link.pump.pumpOnce();
    }
}

}  // namespace

void UseStopBits(TargetLink& link, StopBits stopBits) {
    if (link.line.stopBits != stopBits) {
        link.port.setStopBits(stopBits);
        link.line.stopBits = stopBits;
    }
}

Sent SendByte(TargetLink& link, std::uint8_t value) {
    const Sent sent = WaitToSend(link, 1);
    if (sent == Sent::Yes) {
        UseStopBits(link, StopBits::One);
        link.port.writeByte(value);
    }
    return sent;
}

Sent SendBurst(TargetLink& link, std::span<const std::uint8_t> bytes) {
    const Sent sent = WaitToSend(link, static_cast<int>(bytes.size()));
    if (sent == Sent::Yes) {
        // The line is idle: the last frame sent has long been received.
        UseStopBits(link, StopBits::Two);
        link.port.writeBytes(bytes);
    }
    return sent;
}

bool ReadByte(TargetLink& link, std::uint8_t& value, int timeoutMs) {
    ComPort& port = link.port;
    value = 0;
    StartWaitTimer(link, timeoutMs);
    for (;;) {
        // What is pending first, so a stop raised before this wait (or while a byte already
        // waits) is seen without blocking until the next event.
        link.pump.pumpPending();
        if (StopConfirmed(link)) {
            // The wait timer keeps running; the next start clears its flag.
            return false;
        }
        if ((port.isOpen() && port.byteWaiting()) || link.timerExpired) {
            break;
        }
        link.pump.pumpOnce();
    }
    if (!port.isOpen() || !port.byteWaiting()) {
        return false;
    }
    value = port.readByte();
    link.timerExpired = false;
    link.pump.stopTimer();
    link.line.lastReceived = link.pump.now();
    HoldLineUntil(link, link.line.lastReceived + IdleAfterReceived(ListenerOf(link.target)));
    return true;
}

void CommandEnded(TargetLink& link) {
    HoldLineUntil(link, link.line.lastReceived + kIdleAfterCommand);
}

void CommandBegins(TargetLink& link, const std::string& name) {
    for (LineObserver* observer : link.observers) {
        observer->commandBegins(name);
    }
}

void WaitWithDtr(TargetLink& link, bool dtrOn, int milliseconds) {
    ProgramState& state = link.state;
    link.port.setDtr(dtrOn);
    StartWaitTimer(link, milliseconds);
    link.pump.pumpPending();
    for (;;) {
        if (state.StopRequested) {
            link.pump.stopTimer();
            link.timerExpired = true;
        }
        if (link.timerExpired) {
            return;
        }
        link.pump.pumpOnce();
    }
}

void PowerOffClick(TargetLink& link) {
    link.state.StopRequested = true;
    if (!link.state.Busy) {
        link.port.setDtr(false);
    }
}

}  // namespace tarvo
