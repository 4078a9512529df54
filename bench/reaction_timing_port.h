#pragma once
// A port that passes everything to the real one and times the host's own reaction: from
// taking a received byte to writing the next one. That is the part of each round trip the
// host program owns; the rest of the idle wire is the terminal's and the machine's wake-ups.

#include <chrono>

#include "link/com_port.h"

namespace tarvo::bench {

class ReactionTimingPort final : public ComPort {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReactionTimingPort(ComPort& port) : port_(port) {}

    void setDevicePath(const std::string& path) override { port_.setDevicePath(path); }
    bool open() override { return port_.open(); }
    std::string openError() const override { return port_.openError(); }
    std::string deviceName() const override { return port_.deviceName(); }
    bool isOpen() const override { return port_.isOpen(); }
    void setDtr(bool on) override { port_.setDtr(on); }
    void setRts(bool on) override { port_.setRts(on); }
    bool canDriveModemLines() const override { return port_.canDriveModemLines(); }
    bool byteWaiting() override { return port_.byteWaiting(); }
    std::uint8_t readByte() override {
        const std::uint8_t value = port_.readByte();
        lastRead_ = Clock::now();
        readSinceWrite_ = true;
        return value;
    }
    int outputFree() override { return port_.outputFree(); }
    void writeByte(std::uint8_t value) override {
        if (readSinceWrite_) {
            reaction += Clock::now() - lastRead_;
            ++reactions;
            readSinceWrite_ = false;
        }
        port_.writeByte(value);
    }
    void writeBytes(std::span<const std::uint8_t> bytes) override {
        if (readSinceWrite_) {
            reaction += Clock::now() - lastRead_;
            ++reactions;
            readSinceWrite_ = false;
        }
        port_.writeBytes(bytes);
    }
    void setStopBits(StopBits stopBits) override { port_.setStopBits(stopBits); }
    bool setBaudRate(unsigned baud) override { return port_.setBaudRate(baud); }
    std::string baudRateError() const override { return port_.baudRateError(); }
    void flushInput() override { port_.flushInput(); }
    void flushOutput() override { port_.flushOutput(); }

    // Forgets what was timed so far (the set-up before the measured run).
    void reset() {
        reaction = {};
        reactions = 0;
        readSinceWrite_ = false;
    }

    // Summed over every write that followed a read, and how many did.
    Clock::duration reaction{};
    long reactions = 0;

private:
    ComPort& port_;
    Clock::time_point lastRead_{};
    bool readSinceWrite_ = false;
};

}  // namespace tarvo::bench
