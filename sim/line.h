#pragma once
// The single wire between the host's serial port and the chip's monitor pin, in virtual time,
// and the two modem lines that reach the board.
//
// The chip's frames go at 9600 baud and occupy the wire for kByteTime. The host's go at the
// host's speed (9600 unless the host has set another): ten bit times at it. The chip's 9600-baud
// receiver reads a host frame at another speed as a UART would (SampleFrameSentAt) and the
// host's receiver a chip frame likewise, so a host at the wrong speed hears and is heard as
// garbage; the frame is handed over at the end of the sender's frame, and overlapping frames
// are sampled as at 9600. A host that sends two stop bits holds its line idle
// one bit time more after each frame before its transmitter starts the next; the chip's
// receiver, which reads one stop bit, takes the second as idle line. Every frame arrives at its end
// at the host (the host's own frames too: the line's echo) and host frames also at the chip. A
// frame that begins while the other side's frame is on the wire collides with it and both arrive
// garbled. DTR is the board's supply: off is power off, on is a power-on reset. RTS is recorded but
// drives nothing on the board.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/faults.h"
#include "sim/frame_sampling.h"
#include "sim/pin_line.h"
#include "sim/scheduler.h"
#include "sim/trace.h"
#include "sim/types.h"

namespace sim {

class UartReceiver;
struct UartFrame;

// What the line needs of the chip.
class LineChipEnd {
public:
    virtual ~LineChipEnd() = default;
    virtual void powerOn() = 0;
    virtual void powerOff() = 0;
    // A host frame has ended; it began at `frameStart`. The chip decides whether it was
    // listening for it: when it took it, since when it had been listening; nothing when it
    // missed it.
    virtual std::optional<Time> receive(std::uint8_t value, Time frameStart, bool isBreak) = 0;
    // Whether the chip's own code has the monitor pin now, so that a host frame starting now
    // goes onto the pin-level line as edges rather than onto this line as a byte.
    virtual bool drivesPinItself() const { return false; }
};

class Line {
public:
    Line(Scheduler& scheduler, Trace& trace, const Faults& faults);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    void attachChip(LineChipEnd& chip) { chip_ = &chip; }
    // The same wire at the level of bits, for the time the chip's own code has the pin
    // (LineChipEnd::drivesPinItself()): a host frame that starts then goes onto `pins` as edges
    // at the host's baud, and the host's 16x receiver on `pins` hands what it decodes there (its
    // own frames, the chip's bit-banged ones) to the host's receiver. nullptr: none, the bytes
    // stay here whatever the chip runs. `pins` must outlive the line.
    void attachPinLine(PinLine* pins);
    // Called with each byte that reaches the host's receiver, at the moment it arrives.
    void setHostReceiver(std::function<void(std::uint8_t)> receiver) {
        hostReceiver_ = std::move(receiver);
    }

    // The host's end. Bytes queue in the host's transmitter and go out back to back, each
    // with the stop bits set when it was queued (1 or 2).
    void setHostStopBits(int stopBits) { hostStopBits_ = stopBits; }
    // The speed of the host's UART for the frames queued from now on, and of its receiver, here
    // and on the pin-level line.
    void setHostBaud(unsigned baud);
    unsigned hostBaud() const { return hostBaud_; }
    void hostWrite(std::uint8_t value) { queueHostFrame(value, false); }
    // A break from the host: ten bit times low, queued like a byte.
    void hostWriteBreak() { queueHostFrame(0x00, true); }
    // Forgets the bytes still queued; the one already on the wire goes on.
    void discardHostOutput() { hostQueue_.clear(); }
    std::size_t hostOutputQueued() const { return hostQueue_.size(); }
    void setDtr(bool on);
    void setRts(bool on) { rts_ = on; }
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }

    // The chip's end: a frame starting now. Returns when it ends (the chip's transmitter is busy
    // until then, whether or not a fault keeps the frame off the wire).
    Time chipSend(std::uint8_t value) { return startChipFrame(value, false); }
    // A break: ten bit times low, which a UART reads as $00 with a framing error.
    Time chipSendBreak() { return startChipFrame(0x00, true); }

    // When the host frame now on the wire began, if one is.
    std::optional<Time> hostFrameStart() const {
        return hostFrame_ ? std::optional<Time>(hostFrame_->shape.start) : std::nullopt;
    }

    Time powerOnTime() const { return powerOnTime_; }
    Time now() const { return scheduler_.now(); }

private:
    struct Frame {
        FrameShape shape;
        Time length;  // on the wire
        unsigned baud;
        std::vector<FrameShape> overlaps;
        std::size_t traceIndex;
        std::optional<std::uint8_t> corruption;
        bool dropped = false;
        Scheduler::EventId endEvent = 0;
        bool onPin = false;           // a host frame that went onto the pin-level line as edges
        std::uint8_t pinMisread = 0;  // the bits the chip's code reads inverted (Faults)
    };

    struct QueuedFrame {
        std::uint8_t value;
        bool isBreak;
        int stopBits;
        unsigned baud;
    };

    void queueHostFrame(std::uint8_t value, bool isBreak);
    // Starts the next queued frame once the last one's stop bits have passed.
    void startHostFrameWhenIdle();
    void startHostFrame();
    void endHostFrame();
    Time startChipFrame(std::uint8_t value, bool isBreak);
    void endChipFrame();
    // Marks both frames when one begins while the other is on the wire.
    void collide(Frame& starting, std::optional<Frame>& other);
    std::uint8_t received(const Frame& frame);
    // A host frame on the pin-level line: its edges (unless a fault keeps them off the wire).
    void putHostFrameOnPins(const Frame& frame);
    // What the host's receiver on the pin-level line decoded: the host's own frame or the
    // chip's, which the chip's faults then strike as they strike its bytes here.
    void hostHeardOnPins(const UartFrame& frame);
    void restartHostUart();

    Scheduler& scheduler_;
    Trace& trace_;
    const Faults& faults_;
    LineChipEnd* chip_ = nullptr;
    std::function<void(std::uint8_t)> hostReceiver_;

    std::deque<QueuedFrame> hostQueue_;
    std::optional<Frame> hostFrame_;
    int hostStopBits_ = 1;
    int hostFrameStopBits_ = 1;  // of the frame on the wire
    Time hostIdleFrom_{0};       // the end of the last host frame's stop bits
    bool hostStartScheduled_ = false;
    std::optional<Frame> chipFrame_;
    bool dtr_ = false;
    bool rts_ = false;
    Time powerOnTime_{0};
    std::size_t hostPosition_ = 0;
    std::size_t chipPosition_ = 0;

    unsigned hostBaud_ = 9600;
    PinLine* pins_ = nullptr;
    std::unique_ptr<UartReceiver> hostUart_;
    // When the host's recent frames on the pin-level line began, to tell their echo from the
    // chip's frames.
    std::deque<Time> hostPinStarts_;
};

}  // namespace sim
