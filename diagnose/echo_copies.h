#pragma once
// One byte sent to the monitor and the copies that come back, timed: the line's own echo
// arrives as the host's frame ends, the monitor's two bit times after that (12 bit times after
// the first copy at 9600 baud, less when an adapter hands both over at once).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnose/diagnosis.h"
#include "link/target_link.h"

namespace tarvo {

struct ArrivedByte {
    std::uint8_t value;
    std::chrono::nanoseconds at;  // on the event pump's clock
};

struct EchoCopies {
    std::uint8_t sent = 0;
    std::chrono::nanoseconds sentAt{0};
    std::optional<ArrivedByte> line;     // the first copy
    std::optional<ArrivedByte> monitor;  // the second
    bool stopped = false;                // the operator stopped the check meanwhile
};

// Sends `value` once the line is idle as the monitor needs, and waits for both copies with
// the byte time-out each.
EchoCopies SendAndListen(TargetLink& link, std::uint8_t value);

// Whether the copies are as the monitor sends them; otherwise the failure, its code and its
// text. `shown` is how the byte may be shown ("$FF", or "**" for a secret code).
struct EchoVerdict {
    Verdict verdict = Verdict::Passed;
    DiagnosisCode code = DiagnosisCode::Passed;
    std::string text;
    std::vector<std::string> measured;
};
EchoVerdict JudgeEchoCopies(const EchoCopies& copies, bool secret);

// The system's own texts for the echo's verdicts.
inline constexpr const char* kNoEchoText =
    "no echo: the board's single-wire interface is not connected, not powered, or this is not "
    "the board's port";
inline constexpr const char* kChipSilentText =
    "the chip does not answer: no power from DTR, not in monitor mode (IRQ at test voltage, the "
    "mode pins), or no clock";
inline constexpr const char* kWrongBaudText =
    "the chip's clock does not give 9600 baud (a 9.8304 MHz crystal or 4.9152 MHz oscillator "
    "is needed)";
inline constexpr const char* kLineEchoGarbledText =
    "the line's own echo is garbled: the line is loaded or miswired (check the pull-up, the "
    "wiring of the single-wire interface and that nothing else drives the pin)";
inline constexpr const char* kMonitorEchoGarbledText =
    "the chip's echo is garbled in no pattern of another baud rate: noise on the line or a "
    "marginal clock";

}  // namespace tarvo
