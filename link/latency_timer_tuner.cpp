#include "link/latency_timer_tuner.h"

#include <fstream>
#include <optional>
#include <system_error>

namespace tarvo {

namespace {

constexpr int kWantedMilliseconds = 1;
constexpr const char* kUdevRule = "99-tarvo-ftdi-latency.rules";

std::optional<int> ReadMilliseconds(const std::filesystem::path& file) {
    std::ifstream in(file);
    int value = 0;
    if (!(in >> value)) {
        return std::nullopt;
    }
    return value;
}

bool WriteMilliseconds(const std::filesystem::path& file, int value) {
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << value << '\n';
    out.close();
    // A driver may take the write and keep a value of its own.
    return !out.fail() && ReadMilliseconds(file) == value;
}

std::string CostText(const std::string& devicePath, int milliseconds,
                     const std::filesystem::path& file) {
    return "The USB serial adapter " + devicePath + " holds each byte it receives for " +
           std::to_string(milliseconds) +
           " ms (its latency timer), and this program may not set it to 1 ms. Every echo of "
           "the chip waits that long: a 68HC908JK3 Program from the buffer takes about 92 s at "
           "the FTDI default of 16 ms instead of about 10 s. To fix it for good, install the "
           "udev rule " +
           kUdevRule +
           " from tarvo's packaging (into /etc/udev/rules.d) and plug the adapter in again; "
           "for now, as root: echo 1 > " +
           file.string();
}

}  // namespace

LatencyTimerTuner::LatencyTimerTuner(std::filesystem::path sysfsRoot)
    : sysfsRoot_(std::move(sysfsRoot)) {}

std::filesystem::path LatencyTimerTuner::timerFile(const std::string& devicePath) const {
    std::error_code error;
    std::filesystem::path device = std::filesystem::canonical(devicePath, error);
    if (error) {
        device = devicePath;
    }
    return sysfsRoot_ / "bus/usb-serial/devices" / device.filename() / "latency_timer";
}

std::string LatencyTimerTuner::lowerForDevice(const std::string& devicePath) {
    const std::filesystem::path file = timerFile(devicePath);
    const std::optional<int> milliseconds = ReadMilliseconds(file);
    if (!milliseconds || *milliseconds <= kWantedMilliseconds) {
        return {};
    }
    if (WriteMilliseconds(file, kWantedMilliseconds)) {
        return {};
    }
    if (!told_.insert(devicePath).second) {
        return {};
    }
    return CostText(devicePath, *milliseconds, file);
}

}  // namespace tarvo
