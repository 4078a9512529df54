#pragma once
// What the fastest possible host would pay for a conversation: every frame on the wire at its
// own speed (9600 baud, or the fast line's speed for a frame on the pin), every gap in which the
// chip was still working (its echo delay, a routine's computing, a flash erase or program), the
// idle line the chip needs before each host frame (the monitor's idle bit time after each frame it
// sends, its cancel window after a command, a routine's way back to GETBYTE: up to the moment the
// chip began to listen), and the fixed waits of the run start and run end. The rest of the gaps
// before the host's own frames is the host's cost and stays out of the limit.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sim/trace.h"
#include "sim/types.h"

namespace tarvo::bench {

// The run start holds power off for 2.5 s and on for 1 s; the run end waits 250 ms.
inline constexpr std::chrono::nanoseconds kRunStartWait = std::chrono::milliseconds(3500);
inline constexpr std::chrono::nanoseconds kRunEndWait = std::chrono::milliseconds(250);

inline constexpr unsigned kMonitorLineBaud = 9600;

struct WireFrame {
    sim::Time start;
    bool fromHost;
    // A host frame the chip took: when the chip began to listen for it.
    std::optional<sim::Time> chipReady{};
    unsigned baud = kMonitorLineBaud;
};

// Ten bits at the frame's speed: kByteTime at 9600.
sim::Time FrameLength(const WireFrame& frame);

struct WireLimit {
    int hostFrames = 0;
    int chipFrames = 0;
    sim::Time wire{0};      // all frames, back to back, each at its own speed
    sim::Time chipWork{0};  // idle wire before the chip's frames
    sim::Time chipIdle{0};  // idle wire before the host's frames that the chip needed
    sim::Time hostGaps{0};  // the rest of the idle wire before the host's frames (the first
                            // one excluded): the host's own cost
    sim::Time span{0};      // first frame's start to last frame's end

    int frames() const { return hostFrames + chipFrames; }
    // The conversation as a host that answers at once would hold it.
    sim::Time conversation() const { return wire + chipWork + chipIdle; }
    // The whole operation's limit: run start, conversation, run end.
    sim::Time operation() const { return kRunStartWait + conversation() + kRunEndWait; }
};

// The frames of the last powered stretch: the one run of an operation, since every run
// starts with a power cycle. A frame on the pin (the chip's own code had it: the fast line) is
// at `pinBaud`, the host's speed then; the simulator's trace marks such a frame but not the
// speed, which the host's trace names (FastLineBaudInTrace).
std::vector<WireFrame> FramesOfLastPowerOn(const sim::Trace& trace,
                                           unsigned pinBaud = kMonitorLineBaud);

// The same from the text of sim::formatTrace (tarvo-sim --trace FILE). Nullopt with `error`
// naming the line when the text is not such a trace.
std::optional<std::vector<WireFrame>> FramesOfLastPowerOn(const std::string& traceText,
                                                          std::string& error,
                                                          unsigned pinBaud = kMonitorLineBaud);

WireLimit ComputeWireLimit(const std::vector<WireFrame>& frames);

}  // namespace tarvo::bench
