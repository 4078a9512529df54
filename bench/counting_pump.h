#pragma once
// An event pump that passes everything to the real one and counts the calls: a host that
// blocks in its waits pumps about once per byte it receives, one that spins thousands of times.

#include "link/event_pump.h"

namespace tarvo::bench {

class CountingPump final : public EventPump {
public:
    explicit CountingPump(EventPump& pump) : pump_(pump) {}

    void pumpOnce() override {
        ++waits;
        pump_.pumpOnce();
    }
    void pumpPending() override {
        ++pendings;
        pump_.pumpPending();
    }
    void startTimer(int milliseconds, std::function<void()> onExpiry) override {
        pump_.startTimer(milliseconds, std::move(onExpiry));
    }
    void startFineTimer(std::chrono::nanoseconds span, std::function<void()> onExpiry) override {
        pump_.startFineTimer(span, std::move(onExpiry));
    }
    void stopTimer() override { pump_.stopTimer(); }
    std::chrono::nanoseconds now() const override { return pump_.now(); }

    void reset() { waits = pendings = 0; }

    long waits = 0;     // pumpOnce(): blocks until something happens
    long pendings = 0;  // pumpPending(): handles what is there without waiting

private:
    EventPump& pump_;
};

}  // namespace tarvo::bench
