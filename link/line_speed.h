#pragma once
// The line's speeds: the monitor's 9600 baud, which every run begins at, and the faster speeds
// a routine of ours may switch the line to once it runs. A port takes these and no other
// (ComPort::setBaudRate); the operator chooses among them, or lets the job find the fastest
// the board holds (tarvo-cli --line-speed, the window's Options > Line Speed).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// The chip's ROM divides the monitor-mode bus clock by 256 per bit: 2.4576 MHz / 256.
inline constexpr unsigned kMonitorBaud = 9600;
inline constexpr std::array<unsigned, 4> kLineSpeeds{9600, 19200, 38400, 57600};

bool IsLineSpeed(unsigned baud);
// "9600, 19200, 38400 or 57600".
std::string LineSpeedsText();
// A port's words for a speed that is none of the line's.
std::string NotALineSpeedText(unsigned baud);

// The operator's choice: one speed, or the fastest the board holds.
struct LineSpeedChoice {
    bool automatic = false;
    unsigned baud = kMonitorBaud;  // when not automatic

    static LineSpeedChoice Auto() { return {true, 0}; }
    static LineSpeedChoice Fixed(unsigned baud) { return {false, baud}; }
    friend bool operator==(const LineSpeedChoice&, const LineSpeedChoice&) = default;
};

// "9600", "19200", "38400", "57600" or "auto"; nothing for any other text.
std::optional<LineSpeedChoice> ParseLineSpeedChoice(std::string_view text);
// The text ParseLineSpeedChoice reads back.
std::string LineSpeedChoiceText(LineSpeedChoice choice);

}  // namespace tarvo
