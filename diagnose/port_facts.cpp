#include "diagnose/port_facts.h"

#include <fstream>
#include <system_error>

#include "link/latency_timer_tuner.h"

namespace tarvo {

PortFacts ReadPortFacts(const std::string& devicePath, const PortEnumerator& ports,
                        const std::filesystem::path& sysfsRoot) {
    namespace fs = std::filesystem;
    PortFacts facts;
    std::error_code error;
    const fs::path resolved = fs::canonical(devicePath, error);
    facts.device = error ? devicePath : resolved.string();
    const std::string name = fs::path(facts.device).filename().string();

    for (const SerialPortDescription& port : ports.listPorts()) {
        if (port.name == name || port.path == facts.device) {
            facts.description = port.description;
            facts.manufacturer = port.manufacturer;
            facts.vendorId = port.vendorId;
            facts.productId = port.productId;
        }
    }
    const fs::path driver =
        fs::read_symlink(sysfsRoot / "class/tty" / name / "device/driver", error);
    if (!error) {
        facts.driver = driver.filename().string();
    }
    std::ifstream timer(LatencyTimerTuner(sysfsRoot).timerFile(facts.device));
    if (int ms = 0; timer >> ms) {
        facts.latencyTimerMs = ms;
    }
    return facts;
}

std::string ReportedPortName(const std::string& devicePath) {
    namespace fs = std::filesystem;
    if (devicePath.find('/') == std::string::npos) {
        return devicePath;
    }
    std::error_code error;
    const fs::path resolved = fs::canonical(devicePath, error);
    if (!error) {
        return resolved.string();
    }
    const fs::path given(devicePath);
    if (given.parent_path() == "/dev") {
        return devicePath;
    }
    return "(a port's path that leads to no device, not shown)";
}

}  // namespace tarvo
