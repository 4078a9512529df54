#pragma once
// The fast line's part of a clean job's conversation, read back out of the line's trace: from
// the server's load at 9600 (routines/fast_line.md, steps 1 to 3) through the handshake, the
// probe and the program blocks at the fast speed to the way back at verify's opening (steps 9
// to 11), each byte with its role, and what a missing or a corrupted byte there must lead to.
// The rest of the job (the opening before the switch, the checks after the way back) is the
// resident routine's conversation at 9600, which the session configurations of the fault and
// stop sweeps take apart.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "operations/operations.h"
#include "sim/trace.h"

namespace tarvo::reliability {

enum class FastRole {
    // At 9600: the server loaded through the resident routine and started.
    SwitchCommand,  // a request's command byte: the load's $B6, the run's $00
    SwitchHeader,   // a request's addresses
    ServerCode,     // the image's bytes 0..53 of the load
    ServerTail,     // its bytes 54..99, which the server's start-up code takes
    SwitchAck,      // the resident routine's $06 for the load
    ServerAck,      // the start-up code's $06 for the tail, the last byte at 9600
    // At the fast speed.
    Handshake,        // $5A, $3C
    HandshakeAnswer,  // $A5, $C3
    ProbeByte,        // the probe block's header and its one data byte, $FF
    ProbePadding,     // its 15 bytes of $FF past the data
    ProbeCheck,       // its check byte
    ProbeAnswer,      // its $FF
    BlockByte,        // a program block's header and data
    BlockPadding,     // its $FF past the data, up to 16
    BlockCheck,       // its check byte
    BlockAnswer,      // its $FF
    // At 9600 again: the way back.
    Break,        // the monitor's, after the server's silence
    MonitorByte,  // the WRITE and IWRITEs of the way back's code, READSP, the frame and RUN
    MonitorEcho,
    StackHigh,  // READSP's reply
    StackLow,
    ResidentPart,  // the resident part's 46 bytes
    ResidentAck,   // its $06
};

const char* FastRoleName(FastRole role);

// The job's two runs.
enum class JobRun { Program, Verify };

struct FastStep {
    sim::Direction direction;
    std::size_t position;  // among the bytes of its direction since the chip's power-on
    std::uint8_t value;
    sim::Time start;    // when its frame began: faults strike by the position counted then
    sim::Time arrival;  // when its frame ended, at its own speed
    FastRole role;
    JobRun run;
    std::uint16_t address = 0;  // of a probe's or block's data byte, its flash address
};

// The steps of a clean job's fast part, in the order the host received them. A trace that does
// not follow the conversation fails the test.
// `serverImage` is the server the job kept, `baud` its speed.
std::vector<FastStep> ReadFastConversation(const sim::Trace& trace,
                                           std::span<const std::uint8_t> serverImage,
                                           unsigned baud);

// What a case must end as.
struct FastOutcome {
    enum Kind {
        AsAtNinetySixHundred,  // the same texts, results, flash and file as the job at 9600
        Fails,                 // `run` fails with `result`; the runs before it as at 9600
        // A failure the operator can read or the result at 9600, where the byte's role does
        // not decide which (say why where it is predicted).
        ReadableEnd,
    };
    Kind kind = AsAtNinetySixHundred;
    JobRun run = JobRun::Program;
    RunResult result = RunResult::Success;
    // As at 9600 after the switch failed (the next speed to try kept, or 9600), or after a
    // block was sent again.
    enum Path { Kept, SteppedDown, SentAgain };
    Path path = Kept;
};

// Missing and Corrupted strike the wire (a corrupted byte arrives as its value ^ $FF on both
// sides, so the host's echo shows it); Misread strikes only the chip's reading of a host byte
// at the fast speed (Faults::misreadOnPin), while the host hears it as sent.
enum class FastFault { Missing, Corrupted, Misread };

// Whether the chip reads the step's byte on the pin itself, where a misread can strike.
bool ReadOnPin(const FastStep& step);
// The bits a misread inverts: bit 7 of a byte that has it clear, as a chip clock too slow for
// the speed reads it from the stop bit; bit 0 of one that has it set (a block's first byte
// read below $80 would be a ping).
std::uint8_t MisreadMask(const FastStep& step);

// What a fault of the clean job's `steps[index]` must lead to.
FastOutcome PredictFast(std::span<const FastStep> steps, std::size_t index, FastFault fault);

}  // namespace tarvo::reliability
