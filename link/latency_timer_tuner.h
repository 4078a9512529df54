#pragma once
// A USB-serial adapter's latency timer (ftdi_sio's latency_timer in sysfs): the adapter holds
// the bytes it receives until the timer runs out, so every echo of the monitor's byte-by-byte
// conversation waits that long. At the FTDI default of 16 ms that makes a run several times
// slower; 1 ms costs nothing.

#include <filesystem>
#include <set>
#include <string>

namespace tarvo {

class LatencyTimerTuner {
public:
    // `sysfsRoot` is where sysfs is mounted; a test gives a folder of its own.
    explicit LatencyTimerTuner(std::filesystem::path sysfsRoot = "/sys");

    // For a port just opened whose driver turned down the low-latency request: sets the
    // adapter's latency timer to 1 ms when it is longer and its file can be written. When it
    // cannot be, returns what that costs and how to fix it for good, once per device; an empty
    // text otherwise (no such timer, already 1 ms, lowered now, or told before).
    std::string lowerForDevice(const std::string& devicePath);

    // The file that holds the timer of the adapter behind `devicePath` (a /dev/serial/by-id
    // link leads to its ttyUSBn).
    std::filesystem::path timerFile(const std::string& devicePath) const;

private:
    std::filesystem::path sysfsRoot_;
    std::set<std::string> told_;
};

}  // namespace tarvo
