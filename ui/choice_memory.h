#pragma once
// The port, the device, the transfer mode and the line speed the operator chose last, kept between
// runs in the user's settings, so that the window starts with them chosen again.

#include <QSettings>
#include <string>

#include "link/line_speed.h"

namespace tarvo {

class ChoiceMemory {
public:
    // `settings` outlives the memory; the program passes the user's, a test one of its own.
    explicit ChoiceMemory(QSettings& settings) : settings_(settings) {}

    void rememberPort(const std::string& devicePath);
    void rememberDevice(const std::string& deviceName);
    // Whether the routine's requests go in bursts (the Options menu); off until chosen.
    void rememberPipeline(bool on);
    bool pipeline() const;
    // The line speed for a routine that switches the line (the Options menu); 9600 until
    // chosen, and 9600 for a setting this version cannot read.
    void rememberLineSpeed(LineSpeedChoice choice);
    LineSpeedChoice lineSpeed() const;
    // Empty when nothing has been remembered.
    std::string port() const;
    std::string device() const;

private:
    QSettings& settings_;
};

}  // namespace tarvo
