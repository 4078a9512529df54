#pragma once
// The two primitives every conversation with the target rests on, the timed wait that switches
// target power, and the operator's stop request. Every wait hands control to the event pump,
// so the window stays live and a "Stop Run" click is seen inside the wait.

#include <cstdint>
#include <span>
#include <string>

#include "link/target_link.h"

namespace tarvo {

// Every byte read during an operation waits at most this long.
inline constexpr int kByteTimeoutMs = 1500;

// How a send went.
enum class Sent { Yes, PortNotOpen, Stopped };

// Sends one byte, once the line has been idle as long as the chip needs (link.line). A port
// that is not open is told to the portNotOpen hook and nothing is sent; a stop confirmed before
// the byte could go leaves it unsent with UserAborted set. Either way the caller's next read
// then fails.
Sent SendByte(TargetLink& link, std::uint8_t value);

// Sends `bytes` to a running routine as one burst, once the line has been idle as long as the
// routine needs: all handed to the port at once, each frame with two stop bits (see
// line_timing.h), so that the routine is back in GETBYTE before each start bit. The port's
// state, the stop question and the output buffer are handled as for SendByte, once for the
// whole burst.
Sent SendBurst(TargetLink& link, std::span<const std::uint8_t> bytes);

// The port's frames from now on; only a change reaches the port.
void UseStopBits(TargetLink& link, StopBits stopBits);

// Waits up to `timeoutMs` for one received byte. False on time-out or confirmed stop, with
// `value` 0. A byte received holds the next send back by the idle time its listener needs.
bool ReadByte(TargetLink& link, std::uint8_t& value, int timeoutMs);

// The echo of a monitor command's last byte is in: the next byte waits out the monitor's
// cancel window.
void CommandEnded(TargetLink& link);

// A job's next command begins: the observers are told `name`.
void CommandBegins(TargetLink& link, const std::string& name);

// Sets DTR (target power), then waits `milliseconds`. A stop request ends the wait early and
// stays raised, so it ends the next such wait at once too.
void WaitWithDtr(TargetLink& link, bool dtrOn, int milliseconds);

// The "Power OFF" button ("Stop Run" during a run): raises the stop request, and when no
// operation runs cuts target power at once.
void PowerOffClick(TargetLink& link);

}  // namespace tarvo
