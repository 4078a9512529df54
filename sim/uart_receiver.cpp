#include "sim/uart_receiver.h"

namespace sim {

UartReceiver::UartReceiver(Scheduler& scheduler, PinLine& line, unsigned baud, Time clockPhase)
    : scheduler_(scheduler),
      line_(line),
      baud_(baud),
      clockPhase_(clockPhase),
      listenerId_(line.addListener([this] {
          if (hunting_) {
              hunt();
          }
      })),
      // A fall at the very moment the receiver starts (a port that changes speed and sends at
      // once) is a start edge it sees.
      huntFrom_(scheduler.now() - Time{1}) {
    hunt();
}

UartReceiver::~UartReceiver() {
    line_.removeListener(listenerId_);
    scheduler_.cancelAll(this);
}

Time UartReceiver::tickTime(std::uint64_t tick) const {
    return bitsAfter(clockPhase_, tick, baud_ * kTicksPerBit);
}

std::uint64_t UartReceiver::firstTickFrom(Time at) const {
    if (at <= clockPhase_) {
        return 0;
    }
    const auto since = static_cast<std::uint64_t>((at - clockPhase_).count());
    const std::uint64_t ticksPerSecond = std::uint64_t{baud_} * kTicksPerBit;
    // since * ticksPerSecond / 1e9, split as bitsAfter() splits it; then settle the rounding.
    std::uint64_t tick = since / 1'000'000'000 * ticksPerSecond +
                         since % 1'000'000'000 * ticksPerSecond / 1'000'000'000;
    while (tick > 0 && tickTime(tick - 1) >= at) {
        --tick;
    }
    while (tickTime(tick) < at) {
        ++tick;
    }
    return tick;
}

bool UartReceiver::cellLevel(std::uint64_t startTick, int cell) const {
    int high = 0;
    for (int sample = 0; sample < 3; ++sample) {
        const std::uint64_t tick =
            startTick + static_cast<std::uint64_t>(cell * kTicksPerBit + kFirstSample + sample);
        high += line_.levelAt(tickTime(tick)) ? 1 : 0;
    }
    return high >= 2;
}

void UartReceiver::hunt() {
    const std::optional<Time> fall = line_.nextFall(huntFrom_);
    const std::optional<std::uint64_t> tick =
        fall ? std::optional<std::uint64_t>(firstTickFrom(*fall)) : std::nullopt;
    if (tick == lookAtTick_) {
        return;
    }
    if (lookAtTick_) {
        scheduler_.cancel(lookEvent_);
    }
    lookAtTick_ = tick;
    if (tick) {
        lookEvent_ = scheduler_.at(
            tickTime(*tick), [this, at = *tick] { checkStart(at); }, this);
    }
}

void UartReceiver::checkStart(std::uint64_t tick) {
    lookAtTick_.reset();
    // Everything up to now is settled. A fall that went high again before this tick passed
    // between two samples and was never seen.
    if (!line_.levelAt(tickTime(tick))) {
        hunting_ = false;
        scheduler_.at(
            tickTime(tick + kFirstSample + 2), [this, tick] { verifyStart(tick); }, this);
        return;
    }
    huntFrom_ = tickTime(tick);
    hunt();
}

void UartReceiver::verifyStart(std::uint64_t startTick) {
    if (cellLevel(startTick, 0)) {
        // A false start: a glitch, not a start bit.
        hunting_ = true;
        huntFrom_ = tickTime(startTick + kFirstSample + 2);
        hunt();
        return;
    }
    const std::uint64_t lastSample = startTick + 9 * kTicksPerBit + kFirstSample + 2;
    scheduler_.at(
        tickTime(lastSample), [this, startTick] { endFrame(startTick); }, this);
}

void UartReceiver::endFrame(std::uint64_t startTick) {
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (cellLevel(startTick, bit + 1)) {
            value = static_cast<std::uint8_t>(value | (1u << bit));
        }
    }
    const UartFrame frame{value, !cellLevel(startTick, 9), tickTime(startTick), scheduler_.now()};
    frames_.push_back(frame);
    hunting_ = true;
    huntFrom_ = scheduler_.now();
    hunt();
    if (onFrame_) {
        onFrame_(frame);
    }
}

}  // namespace sim
