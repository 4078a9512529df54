#pragma once
// How long the line must stay idle before the host's next byte, so that the chip is listening
// when its start bit comes. Every span is measured from the moment the host received the last
// byte (an echo, a reply, the break), which is never earlier than that byte's stop bit.
//
// The monitor's own timing, from the chip's data sheets: it echoes each byte two bit times
// after it, waits "one bit time after each echo before sending the next byte", and after the
// echo of a command's last byte keeps an 11-bit cancel window before it acts (READ's data comes
// two bit times after that). The host keeps half a bit time more than each, for a UART that
// reports a byte at the middle of its stop bit.
//
// A running RAM routine receives through the ROM's GETBYTE, which listens only once the
// routine has called it again: between a byte's arrival and that call the program routine
// needs up to 44 bus cycles (18 us, from the last header byte to the first data byte), the
// read routine 29 and the erase routine 22 (measured on the CPU core by the routine-receive
// test). The host keeps 25 us. The resident routine (routines/resident_routine.asm) needs up to
// 65 cycles (26.9 us, measured over a whole job by the resident routine's test: a request now
// goes through a serving subroutine and its count is checked), too close to 25 us; a host
// serving it keeps 35 us.
//
// A request sent to a routine as one burst cannot be timed byte by byte: once the port has the
// bytes they go out back to back. Two stop bits give each frame one more bit time (104 us) of
// idle line after it, far more than any routine needs, and the chip's receiver, which reads one
// stop bit, takes the second as idle line.

#include <chrono>

#include "link/com_port.h"

namespace tarvo {

inline constexpr std::chrono::nanoseconds kBitTime{104'167};  // 1/9600 s

inline constexpr std::chrono::nanoseconds kIdleAfterMonitorFrame = 3 * kBitTime / 2;
inline constexpr std::chrono::nanoseconds kIdleAfterCommand = 11 * kBitTime + 3 * kBitTime / 2;
inline constexpr std::chrono::nanoseconds kIdleBeforeRoutineByte{25'000};
inline constexpr std::chrono::nanoseconds kIdleBeforeResidentByte{35'000};

// Who takes the host's next byte: the monitor (until RUN), a running RAM routine, or the
// resident routine, which needs the longer idle line. It follows from the target's state
// (target_state.h).
enum class LineListener { Monitor, Routine, ResidentRoutine };

// The link's view of the line's timing during a run.
struct LineTiming {
    // On the event pump's clock: when the last byte was received, and the moment before which
    // the host sends nothing.
    std::chrono::nanoseconds lastReceived{0};
    std::chrono::nanoseconds quietUntil{0};
    // What the port's frames carry now: one stop bit but in a routine's bursts.
    StopBits stopBits = StopBits::One;
};

}  // namespace tarvo
