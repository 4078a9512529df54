// The text form of faults, as tarvo-sim takes them on its command line.
#include <charconv>
#include <optional>

#include "sim/faults.h"

namespace sim {
namespace {

// The longest time a fault may name: a day of the chip's clock, far beyond any run, and small
// enough that adding it to any time of the simulation stays in range.
constexpr unsigned long kLongestFaultMs = 86'400'000;
// A chip's clock far enough off to matter, yet a rate a UART could be set to.
constexpr unsigned long kLowestChipBaud = 300;
constexpr unsigned long kHighestChipBaud = 115'200;
// A clock this far off breaks every line; beyond it a fault says nothing new.
constexpr unsigned long kLargestClockPercent = 20;
// As tarvo-sim's --latency.
constexpr unsigned long kLongestLatencyMs = 10'000;

enum class NumberText { Good, NotANumber, OutOfRange };

// A number of at most `largest`; digits that do not fit (in `largest` or in the type) are out
// of range rather than wrapped.
NumberText parseNumber(std::string_view text, int base, unsigned long largest,
                       unsigned long& value) {
    if (base == 16 && !text.empty() && text.front() == '$') {
        text.remove_prefix(1);
    } else if (base == 16 && text.size() > 2 && text[0] == '0' &&
               (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return NumberText::NotANumber;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (end != text.data() + text.size()) {
        return NumberText::NotANumber;
    }
    if (ec == std::errc::result_out_of_range || (ec == std::errc{} && value > largest)) {
        return NumberText::OutOfRange;
    }
    return ec == std::errc{} ? NumberText::Good : NumberText::NotANumber;
}

bool parseNumber(std::string_view text, int base, unsigned long& value) {
    return parseNumber(text, base, ~0UL, value) == NumberText::Good;
}

bool parseAddress(std::string_view text, std::uint16_t& address) {
    unsigned long value = 0;
    if (parseNumber(text, 16, 0xFFFF, value) != NumberText::Good) {
        return false;
    }
    address = static_cast<std::uint16_t>(value);
    return true;
}

// The value of a fault whose number has a bound; the error names the fault and the bound.
std::optional<unsigned long> boundedValue(std::string_view text, std::string_view value, int base,
                                          unsigned long largest, std::string_view largestText,
                                          std::string& error) {
    unsigned long number = 0;
    switch (parseNumber(value, base, largest, number)) {
        case NumberText::Good:
            return number;
        case NumberText::OutOfRange:
            error = "fault \"" + std::string(text) + "\": out of range (at most " +
                    std::string(largestText) + ")\n";
            return std::nullopt;
        case NumberText::NotANumber:
            break;
    }
    return std::nullopt;
}

// "host:N" or "chip:N", optionally ":MASK" (hex) where a mask is allowed.
bool parsePosition(std::string_view text, Direction& direction, std::size_t& position,
                   std::optional<std::uint8_t>* mask) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view side = text.substr(0, colon);
    if (side == "host") {
        direction = Direction::HostToChip;
    } else if (side == "chip") {
        direction = Direction::ChipToHost;
    } else {
        return false;
    }
    std::string_view rest = text.substr(colon + 1);
    const auto second = rest.find(':');
    unsigned long value = 0;
    if (!parseNumber(rest.substr(0, second), 10, value)) {
        return false;
    }
    position = value;
    if (second != std::string_view::npos) {
        unsigned long maskValue = 0;
        if (mask == nullptr || !parseNumber(rest.substr(second + 1), 16, maskValue) ||
            maskValue > 0xFF) {
            return false;
        }
        *mask = static_cast<std::uint8_t>(maskValue);
    }
    return true;
}

// The faults that are a word, or a word and a choice: true when `name` (with `value`) is one
// of them, now added.
bool AddFaultWithoutNumber(Faults& faults, std::string_view name, std::string_view value,
                           bool hasValue) {
    if (name == "security" && !hasValue) {
        faults.refuseSecurity();
        return true;
    }
    if ((name == "no-wire" || name == "no-power") && !hasValue) {
        name == "no-wire" ? faults.breakWire() : faults.neverPowerChip();
        return true;
    }
    if (name == "break" && value == "split") {
        faults.splitBreak();
        return true;
    }
    unsigned long stray = 0;
    if (name == "break" && value.starts_with("stray:") &&
        parseNumber(value.substr(6), 16, 0xFF, stray) == NumberText::Good) {
        faults.strayByteAfterBreak(static_cast<std::uint8_t>(stray));
        return true;
    }
    return false;
}

}  // namespace

std::string_view Faults::faultGrammar() {
    return "  silent-after-byte=N      the chip sends nothing from its byte N (counted from 0)\n"
           "  silent-after=MS          the chip sends nothing from MS ms after power-on\n"
           "  corrupt=host|chip:N[:MASK]  byte N of that side arrives XORed with MASK (hex, FF)\n"
           "  drop=host|chip:N         byte N of that side never reaches the other side\n"
           "  misread=host:N[:MASK]    the chip's own code reads host byte N on the pin XORed\n"
           "                           with MASK (hex, 01); the host hears it as sent\n"
           "  checksum=ADDR            a range reply over ADDR (hex) carries a wrong sum\n"
           "  no-program=ADDR          the flash byte at ADDR (hex) will not program\n"
           "  slow-erase=MS            every erase takes MS ms\n"
           "  security                 the security check fails whatever is sent\n"
           "  no-wire                  the single wire is broken: nothing comes back at all\n"
           "  no-power                 DTR never powers the chip: only the line's echo\n"
           "  baud=RATE                the chip's clock gives RATE baud (300..115200), not 9600\n"
           "  clock=[+|-]PERCENT       the chip's bus clock runs PERCENT (0..20) fast or slow\n"
           "  break=split|stray:HH     the break arrives as two bytes, or $00 and then HH\n"
           "  latency=MS               the adapter holds each byte for the host MS ms\n"
           "Byte positions and times count from the chip's latest power-on.\n";
}

bool Faults::addFromText(std::string_view text, std::string& error) {
    const auto equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : text.substr(equals + 1);
    const bool hasValue = equals != std::string_view::npos;
    unsigned long number = 0;
    std::uint16_t address = 0;
    Direction direction{};
    std::size_t position = 0;
    std::string rangeError;  // a number that is read but too large

    if (AddFaultWithoutNumber(*this, name, value, hasValue)) {
        return true;
    }
    if (name == "baud") {
        if (auto baud = boundedValue(text, value, 10, kHighestChipBaud, "115200", rangeError);
            baud && *baud >= kLowestChipBaud) {
            clockChipFor(static_cast<unsigned>(*baud));
            return true;
        }
    }
    if (name == "clock") {
        const bool slow = value.starts_with('-');
        const std::string_view digits = slow || value.starts_with('+') ? value.substr(1) : value;
        if (auto percent =
                boundedValue(text, digits, 10, kLargestClockPercent, "20 %", rangeError)) {
            const int signedPercent = static_cast<int>(*percent);
            offsetChipClock(slow ? -signedPercent : signedPercent);
            return true;
        }
    }
    if (name == "latency") {
        if (auto ms = boundedValue(text, value, 10, kLongestLatencyMs, "10000 ms", rangeError)) {
            adapterLatency(std::chrono::milliseconds(*ms));
            return true;
        }
    }
    if (name == "silent-after-byte" && parseNumber(value, 10, number)) {
        silenceChipFromByte(number);
        return true;
    }
    if (name == "silent-after" || name == "slow-erase") {
        if (auto ms =
                boundedValue(text, value, 10, kLongestFaultMs, "86400000 ms, a day", rangeError)) {
            const Time time = std::chrono::milliseconds(*ms);
            name == "silent-after" ? silenceChipAfter(time) : slowErase(time);
            return true;
        }
    }
    if (name == "checksum" || name == "no-program") {
        boundedValue(text, value, 16, 0xFFFF, "$FFFF", rangeError);
    }
    if (!rangeError.empty()) {
        error = rangeError;
        return false;
    }
    if (name == "checksum" && parseAddress(value, address)) {
        wrongChecksumAt(address);
        return true;
    }
    if (name == "no-program" && parseAddress(value, address)) {
        refuseProgramAt(address);
        return true;
    }
    std::optional<std::uint8_t> mask;
    if (name == "corrupt" && parsePosition(value, direction, position, &mask)) {
        corruptByte(direction, position, mask.value_or(0xFF));
        return true;
    }
    if (name == "misread" && parsePosition(value, direction, position, &mask) &&
        direction == Direction::HostToChip) {
        misreadOnPin(position, mask.value_or(0x01));
        return true;
    }
    if (name == "drop" && parsePosition(value, direction, position, nullptr)) {
        dropByte(direction, position);
        return true;
    }
    error =
        "unknown fault \"" + std::string(text) + "\"; faults are:\n" + std::string(faultGrammar());
    return false;
}

}  // namespace sim
