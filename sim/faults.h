#pragma once
// Faults a test or the operator scripts into the simulated chip and its line. A Faults value is
// configuration only; the line and the chip consult it as they work.
//
// Byte positions count, from 0, the bytes one side has put on the line since the chip's latest
// power-on (so a fault scripted for "the 20th byte the chip sends" strikes in every run that
// power-cycles the chip first). Times likewise count from the latest power-on; an action at an
// absolute virtual time can be scripted with SimulatedTarget::at().

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "sim/types.h"

namespace sim {

class Faults {
public:
    // The chip's transmitter falls silent from the byte at `position` on: the chip works on but
    // nothing it sends reaches the wire.
    void silenceChipFromByte(std::size_t position) { silentFromByte_ = position; }
    // The same, from `sincePowerOn` after the latest power-on.
    void silenceChipAfter(Time sincePowerOn) { silentAfter_ = sincePowerOn; }

    // The byte at `position` in `direction` arrives as value ^ xorMask at every receiver. A mask
    // of 0 is taken as 0xFF, so the byte always arrives changed.
    void corruptByte(Direction direction, std::size_t position, std::uint8_t xorMask = 0xFF);
    // On the pin-level line, the chip's own code reads the host's byte at `position` with the
    // bits of `xorMask` inverted (a disturbance at the chip's pin, or its sampling), while the
    // host hears its byte on the wire as sent: only a check of the chip's own shows it.
    void misreadOnPin(std::size_t position, std::uint8_t xorMask) {
        pinMisreads_[position] = xorMask;
    }
    // The byte at `position` in `direction` never reaches the other side. A host byte still
    // comes back to the host as the line's echo: only the chip misses it.
    void dropByte(Direction direction, std::size_t position);

    // The sum that ends the reply to a range request is off by one when the range holds
    // `address`.
    void wrongChecksumAt(std::uint16_t address) { wrongChecksums_.insert(address); }
    // The flash byte at `address` keeps its content when programmed.
    void refuseProgramAt(std::uint16_t address) { refusedProgram_.insert(address); }
    // Every erase takes `duration` instead of its real few milliseconds.
    void slowErase(Time duration) { eraseDuration_ = duration; }
    // The monitor's security check fails, whatever the host sends.
    void refuseSecurity() { refuseSecurity_ = true; }

    // Faults of the connection that a diagnosis tells apart (see chip_frame_arrival.h):
    // the single wire is broken, so nothing the host sends comes back or reaches the chip;
    void breakWire() { wireBroken_ = true; }
    // DTR never powers the chip, so only the line's own echo comes back;
    void neverPowerChip() { chipNeverPowers_ = true; }
    // the chip's clock gives `baud` instead of 9600, so its frames arrive as a 9600-baud UART
    // reads a frame at that rate;
    void clockChipFor(unsigned baud) { chipBaud_ = baud; }
    // the chip's bus clock runs `percent` fast (negative: slow), so code on its core takes
    // that much less (more) time a cycle: its own bit-banged cells shrink (stretch) while the
    // host's stay. The monitor's frames on the byte line keep their 9600 baud; `clockChipFor`
    // is that fault, and the two together are a chip whose clock is off everywhere.
    void offsetChipClock(int percent) { chipClockPermille_ = 10 * percent; }
    // The same in tenths of a percent, for the clocks between whole percents.
    void offsetChipClockPermille(int permille) { chipClockPermille_ = permille; }
    // the adapter hands the host the chip's break as two bytes, or as $00 followed one frame
    // time later by `stray`;
    void splitBreak() { breakSplit_ = true; }
    void strayByteAfterBreak(std::uint8_t stray) { strayAfterBreak_ = stray; }
    // a USB adapter's latency timer holds every byte for the host this long (the simulated
    // port's; tarvo-sim has --latency).
    void adapterLatency(Time latency) { adapterLatency_ = latency; }

    void clear() { *this = Faults{}; }

    // Adds one fault written as text; the grammar is faultGrammar()'s. False with `error` set
    // when the text is not understood.
    bool addFromText(std::string_view text, std::string& error);
    static std::string_view faultGrammar();

    // What the line and the chip ask.
    bool chipSilent(std::size_t position, Time sincePowerOn) const;
    std::optional<std::uint8_t> corruption(Direction direction, std::size_t position) const;
    bool dropped(Direction direction, std::size_t position) const;
    std::uint8_t pinMisread(std::size_t position) const;
    bool wrongChecksum(std::uint16_t first, std::uint16_t last) const;
    bool programRefused(std::uint16_t address) const { return refusedProgram_.count(address) > 0; }
    std::optional<Time> eraseDuration() const { return eraseDuration_; }
    bool securityRefused() const { return refuseSecurity_; }
    bool wireBroken() const { return wireBroken_; }
    bool chipNeverPowers() const { return chipNeverPowers_; }
    std::optional<unsigned> chipBaud() const { return chipBaud_; }
    int chipClockPermille() const { return chipClockPermille_; }
    bool breakSplit() const { return breakSplit_; }
    std::optional<std::uint8_t> strayAfterBreak() const { return strayAfterBreak_; }
    Time adapterLatency() const { return adapterLatency_; }

private:
    using Position = std::pair<Direction, std::size_t>;

    std::optional<std::size_t> silentFromByte_;
    std::optional<Time> silentAfter_;
    std::map<Position, std::uint8_t> corruptions_;
    std::set<Position> drops_;
    std::map<std::size_t, std::uint8_t> pinMisreads_;
    std::set<std::uint16_t> wrongChecksums_;
    std::set<std::uint16_t> refusedProgram_;
    std::optional<Time> eraseDuration_;
    bool refuseSecurity_ = false;
    bool wireBroken_ = false;
    bool chipNeverPowers_ = false;
    std::optional<unsigned> chipBaud_;
    int chipClockPermille_ = 0;
    bool breakSplit_ = false;
    std::optional<std::uint8_t> strayAfterBreak_;
    Time adapterLatency_{0};
};

}  // namespace sim
