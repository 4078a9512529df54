#pragma once
// A run's conversation as the host lived it, read back out of the line's trace of a clean run:
// every byte that reached the host, in order, with what the host did with it. From that, what
// a missing or a corrupted byte at any position must lead to.
//
// The prediction rests on two facts of the line. Until the fault everything happens as in the
// clean run, since faults are scripted by position. And the chip sends nothing of its own
// accord: after the host's last byte it sends a fixed burst (an echo, the break, a READ's byte,
// a block of range data and its sum, an acknowledgement) and then waits for the host again. So
// a lost chip byte moves the rest of its burst one read forward and leaves the burst's last
// read without a byte, and a changed one is judged where it lands.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "link/resident_images.h"
#include "sim/trace.h"
#include "tests/reliability/sweep_bench.h"

namespace tarvo::reliability {

enum class Role {
    HostByte,     // the line's echo of a byte the host sent
    MonitorEcho,  // the monitor's echo of it
    Break,        // after the security code: must read $00
    Status,       // the READ of $0080: $7F when the code passed
    StackHigh,    // READSP's reply: never judged
    StackLow,     // READSP's reply: names where the start frame goes
    RangeData,    // a byte of a range request's reply
    RangeSum,     // the reply's 8-bit sum
    ProgramAck,   // $06 for a programmed block
    EraseAck,     // $06 for the erase
    // A session: the resident routine's requests and answers.
    RequestHeader,  // a host byte of a request whose code or data follows it
    OverlayAck,     // $06 for an overlay loaded
    BlankHigh,      // the blank check's first address not erased, high byte
    BlankLow,       //   low byte
    BlankSum,       //   the sum of the two; `address` is what the clean run named
    CrcHigh,        // the chip's CRC-32 of a range, high byte
    CrcLow,         //   low byte: a CRC that differs from the host's starts a narrowing
    CrcMiddle,      //   the two bytes between
    // A session's later operation: the security bytes read back to check the code on the chip.
    CodeData,  // a byte of the code; the sum judges it
    CodeSum,   // the reply's 8-bit sum
};

// "MonitorEcho", "RangeData", ... for the messages of a failing case.
const char* RoleName(Role role);

struct Step {
    sim::Direction direction;
    std::size_t position;  // among the bytes of its direction since the chip's power-on
    std::uint8_t value;
    sim::Time arrival;
    Role role;
    bool routineRuns;  // the routine had been started when this byte came
    // RangeData: the byte's address. RangeSum: the address after the request's last byte.
    // ProgramAck: the address the program error names. BlankHigh: the range's first address.
    std::uint16_t address = 0;
};

struct Conversation {
    std::vector<Step> steps;
    std::size_t hostBytes = 0;
    std::size_t chipBytes = 0;
    // Index of the first step after RUN; everything before is the opening.
    std::size_t routineStart = 0;
    // Index of the first step after the first run's opening (routineStart but in a session's
    // second run): where the opening of a session opened again ends.
    std::size_t firstRoutineStart = 0;
    // Index of the first step of the run swept: after the session's first run when the run is
    // its second (whose opening then runs from here to routineStart), else 0.
    std::size_t sweptFrom = 0;
    // The routine's requests went out as bursts.
    bool bursts = false;
    // A session: the resident routine served the run, and sends a range read or a blank
    // check once more when its answer came whole but failed its own check.
    bool resident = false;
    // A session: the first step whose request may be sent again after a power cycle; the
    // requests of a session opened again's opening are part of that power cycle.
    std::size_t resendsFrom = 0;
    // A session: what the overlay space held when each request to the resident routine came,
    // by the index of the request's command byte.
    std::map<std::size_t, ResidentOverlay> overlayInPlace;

    std::size_t indexOf(sim::Direction direction, std::size_t position) const;
};

// Labels the clean run's trace. A trace that does not follow the conversation fails the test.
Conversation ReadConversation(const sim::Trace& trace, const SweepConfig& config);

enum class Fault { Missing, Corrupted };

struct Outcome {
    enum Kind {
        Success,
        NoResponse,
        CommunicationError,
        SecurityRefused,
        Mismatch,      // not blank / verify error at `address`
        ProgramError,  // at `address`
        UserStopped,   // "User Stop Command Abort...."
    };
    Kind kind = Success;
    std::uint16_t address = 0;
    bool routineStarted = false;
    // A request to the resident routine lost its command byte, so that the chip ran what the
    // host's next bytes happened to say.
    bool chipOffConversation = false;
    // The range bytes the host received before the run ended, with their addresses, in the
    // order they came (what Read stores; a later byte at an address replaces an earlier one).
    // A list, not a map: the sweeps predict an outcome for every case they try.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> received;
};

// On the resident routine, an overlay load, the erase, a read, blank check or CRC whose echo
// failed or whose answer is missing, and a program block whose echo or answer did not come, is
// sent once more after a power cycle that opens the session again, which the same fault then
// meets at the same position since the power-on; a job makes kMostResendPowerCycles such power
// cycles at most.
Outcome Predict(const Conversation& conversation, Operation operation, sim::Direction direction,
                std::size_t position, Fault fault);

// A chip whose bytes arrive changed, each as `arrives` says (the others as they were sent).
// On the resident routine, an answer that came whole but failed its own check (a read's or
// the code's sum, a blank check's check byte or an address outside its range) is asked for
// once more, and its bytes come again at the chip positions after it: every later byte of
// the clean run one answer later.
using ChipBytesArrive = std::function<std::uint8_t(std::size_t position, std::uint8_t sent)>;
Outcome PredictChanged(const Conversation& conversation, Operation operation,
                       const ChipBytesArrive& arrives);

// The clean run itself: every range byte received.
Outcome Completed(const Conversation& conversation);

// The run that a stop confirmed at step `index` (while waiting for that byte) leaves: what had
// been received before it.
Outcome StoppedAt(const Conversation& conversation, std::size_t index);

}  // namespace tarvo::reliability
