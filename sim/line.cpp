#include "sim/line.h"

#include "sim/chip_frame_arrival.h"
#include "sim/uart_receiver.h"

namespace sim {
namespace {

constexpr unsigned kChipBaud = 9600;

// `bits` bit times at `baud`; at 9600 the line's own kBitTime, so its timing stays exact.
Time BitTimes(int bits, unsigned baud) {
    return baud == kChipBaud ? bits * kBitTime
                             : bitsAfter(Time::zero(), static_cast<std::uint64_t>(bits), baud);
}

}  // namespace

Line::Line(Scheduler& scheduler, Trace& trace, const Faults& faults)
    : scheduler_(scheduler), trace_(trace), faults_(faults) {}

Line::~Line() = default;

void Line::queueHostFrame(std::uint8_t value, bool isBreak) {
    hostQueue_.push_back({value, isBreak, hostStopBits_, hostBaud_});
    if (!hostFrame_ && !hostStartScheduled_) {
        startHostFrameWhenIdle();
    }
}

void Line::startHostFrameWhenIdle() {
    if (scheduler_.now() >= hostIdleFrom_) {
        startHostFrame();
        return;
    }
    hostStartScheduled_ = true;
    scheduler_.at(
        hostIdleFrom_,
        [this] {
            hostStartScheduled_ = false;
            if (!hostQueue_.empty() && !hostFrame_) {
                startHostFrame();
            }
        },
        this);
}

void Line::setDtr(bool on) {
    if (on == dtr_) {
        return;
    }
    dtr_ = on;
    trace_.recordPower(scheduler_.now(), on);
    if (on) {
        powerOnTime_ = scheduler_.now();
        hostPosition_ = 0;
        chipPosition_ = 0;
        if (chip_ != nullptr && !faults_.chipNeverPowers()) {
            chip_->powerOn();
        }
        return;
    }
    // A frame the chip was sending is cut off and never arrives.
    if (chipFrame_) {
        scheduler_.cancel(chipFrame_->endEvent);
        TraceEntry& entry = trace_.entry(chipFrame_->traceIndex);
        entry.lost = true;
        entry.garbled = true;
        chipFrame_.reset();
    }
    if (chip_ != nullptr) {
        chip_->powerOff();
    }
}

void Line::collide(Frame& starting, std::optional<Frame>& other) {
    if (!other || other->shape.start + other->length <= scheduler_.now()) {
        return;
    }
    starting.overlaps.push_back(other->shape);
    other->overlaps.push_back(starting.shape);
}

void Line::startHostFrame() {
    const QueuedFrame queued = hostQueue_.front();
    hostQueue_.pop_front();
    hostFrameStopBits_ = queued.stopBits;
    const std::size_t position = hostPosition_++;
    Frame frame{{scheduler_.now(), queued.value, queued.isBreak},
                BitTimes(kBitsPerFrame, queued.baud),
                queued.baud,
                {},
                trace_.entries().size(),
                {},
                false,
                0};
    frame.corruption = faults_.corruption(Direction::HostToChip, position);
    frame.dropped = faults_.dropped(Direction::HostToChip, position);
    frame.onPin = pins_ != nullptr && dtr_ && chip_ != nullptr && chip_->drivesPinItself();
    frame.pinMisread = faults_.pinMisread(position);
    TraceEntry entry{frame.shape.start, Direction::HostToChip, queued.value, false, frame.dropped};
    entry.isBreak = queued.isBreak;
    Time end = frame.shape.start + frame.length;
    if (frame.onPin) {
        // What goes onto the wire is settled now: its bits, or no edges at all.
        entry.onPin = true;
        entry.byte = static_cast<std::uint8_t>(queued.value ^ frame.corruption.value_or(0));
        entry.garbled = frame.corruption.has_value();
        entry.lost = frame.dropped || faults_.wireBroken();
        end = bitsAfter(frame.shape.start, kBitsPerFrame, frame.baud);
        putHostFrameOnPins(frame);
    }
    trace_.record(entry);
    collide(frame, chipFrame_);
    frame.endEvent = scheduler_.at(
        end, [this] { endHostFrame(); }, this);
    hostFrame_ = std::move(frame);
}

std::uint8_t Line::received(const Frame& frame) {
    std::uint8_t value =
        frame.overlaps.empty() ? frame.shape.value : SampleFrame(frame.shape, frame.overlaps);
    if (frame.corruption) {
        value = static_cast<std::uint8_t>(value ^ *frame.corruption);
    }
    if (value != frame.shape.value || !frame.overlaps.empty() || frame.corruption) {
        TraceEntry& entry = trace_.entry(frame.traceIndex);
        entry.byte = value;
        entry.garbled = true;
    }
    return value;
}

void Line::endHostFrame() {
    Frame frame = std::move(*hostFrame_);
    hostFrame_.reset();
    if (frame.onPin) {
        // The host's receiver on the pin-level line has the echo; the chip reads the edges.
        hostIdleFrom_ = scheduler_.now() + BitTimes(hostFrameStopBits_ - 1, frame.baud);
        if (!hostQueue_.empty() && !hostStartScheduled_) {
            startHostFrameWhenIdle();
        }
        return;
    }
    hostIdleFrom_ = scheduler_.now() + BitTimes(hostFrameStopBits_ - 1, frame.baud);
    const std::uint8_t value = received(frame);
    if (faults_.wireBroken()) {
        trace_.entry(frame.traceIndex).lost = true;
    } else if (hostReceiver_) {
        hostReceiver_(value);  // the host hears its own frame at its own speed
    }
    if (!frame.dropped && !faults_.wireBroken() && dtr_ && chip_ != nullptr) {
        std::uint8_t heard = value;
        bool isBreak = frame.shape.isBreak;
        if (frame.baud != kChipBaud) {
            heard = SampleFrameSentAt(value, isBreak, frame.baud, kChipBaud);
            // Ten low bits at a faster speed are over before a 9600-baud stop bit.
            isBreak = isBreak && frame.baud < kChipBaud;
            TraceEntry& entry = trace_.entry(frame.traceIndex);
            entry.byte = heard;
            entry.garbled = entry.garbled || heard != frame.shape.value;
        }
        const std::optional<Time> ready = chip_->receive(heard, frame.shape.start, isBreak);
        TraceEntry& entry = trace_.entry(frame.traceIndex);
        entry.missed = !ready;
        entry.chipReady = ready;
    }
    if (!hostQueue_.empty() && !hostFrame_ && !hostStartScheduled_) {
        startHostFrameWhenIdle();
    }
}

Time Line::startChipFrame(std::uint8_t value, bool isBreak) {
    const Time now = scheduler_.now();
    const std::size_t position = chipPosition_++;
    if (faults_.chipSilent(position, now - powerOnTime_)) {
        return now + kByteTime;
    }
    Frame frame{{now, value, isBreak},   kByteTime, kChipBaud, {},
                trace_.entries().size(), {},        false,     0};
    frame.corruption = faults_.corruption(Direction::ChipToHost, position);
    frame.dropped = faults_.dropped(Direction::ChipToHost, position);
    TraceEntry entry{now, Direction::ChipToHost, value, false, frame.dropped};
    entry.isBreak = isBreak;
    trace_.record(entry);
    collide(frame, hostFrame_);
    frame.endEvent = scheduler_.after(
        kByteTime, [this] { endChipFrame(); }, this);
    chipFrame_ = std::move(frame);
    return now + kByteTime;
}

void Line::endChipFrame() {
    Frame frame = std::move(*chipFrame_);
    chipFrame_.reset();
    const std::uint8_t value = received(frame);
    if (frame.dropped || faults_.wireBroken() || !hostReceiver_) {
        return;
    }
    for (const ChipFrameArrival& arrival :
         ChipFrameArrivals(faults_, value, frame.shape.isBreak, hostBaud_)) {
        if (arrival.after == Time::zero()) {
            hostReceiver_(arrival.value);
        } else {
            scheduler_.after(
                arrival.after, [this, value = arrival.value] { hostReceiver_(value); }, this);
        }
    }
}

void Line::attachPinLine(PinLine* pins) {
    pins_ = pins;
    restartHostUart();
}

void Line::setHostBaud(unsigned baud) {
    hostBaud_ = baud;
    restartHostUart();
}

void Line::restartHostUart() {
    hostUart_.reset();
    if (pins_ == nullptr) {
        return;
    }
    pins_->setHostBaud(hostBaud_);
    // A port that changes speed starts its receiver's clock afresh.
    hostUart_ = std::make_unique<UartReceiver>(scheduler_, *pins_, hostBaud_, scheduler_.now());
    hostUart_->setOnFrame([this](const UartFrame& frame) { hostHeardOnPins(frame); });
}

void Line::putHostFrameOnPins(const Frame& frame) {
    if (frame.dropped || faults_.wireBroken()) {
        return;
    }
    if (frame.shape.isBreak) {
        pins_->hostWriteBreak();
    } else {
        pins_->hostWrite(
            static_cast<std::uint8_t>(frame.shape.value ^ frame.corruption.value_or(0)),
            frame.pinMisread);
    }
    hostPinStarts_.push_back(frame.shape.start);
}

void Line::hostHeardOnPins(const UartFrame& frame) {
    // The receiver finds a start edge up to 1/16 bit late: a host frame that began at most half
    // a bit before is the host's own, whatever the chip did to it on the way.
    const Time halfBit = bitsAfter(Time::zero(), 1, hostBaud_) / 2;
    while (!hostPinStarts_.empty() && hostPinStarts_.front() + halfBit < frame.start) {
        hostPinStarts_.pop_front();
    }
    if (!hostPinStarts_.empty() && hostPinStarts_.front() <= frame.start) {
        hostPinStarts_.pop_front();
        if (hostReceiver_) {
            hostReceiver_(frame.value);
        }
        return;
    }
    // A frame of the chip's own code: counted, silenced, dropped and corrupted as the chip's
    // bytes on this line are.
    const std::size_t position = chipPosition_++;
    if (faults_.wireBroken() || faults_.chipSilent(position, frame.start - powerOnTime_)) {
        return;
    }
    const std::optional<std::uint8_t> corruption =
        faults_.corruption(Direction::ChipToHost, position);
    const bool dropped = faults_.dropped(Direction::ChipToHost, position);
    const auto value = static_cast<std::uint8_t>(frame.value ^ corruption.value_or(0));
    TraceEntry entry{frame.start, Direction::ChipToHost, value,
                     corruption.has_value() || frame.framingError, dropped};
    entry.isBreak = frame.framingError && frame.value == 0x00;
    entry.onPin = true;
    trace_.record(entry);
    if (!dropped && hostReceiver_) {
        hostReceiver_(value);
    }
}

}  // namespace sim
