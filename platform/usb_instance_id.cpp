#include "platform/usb_instance_id.h"

#include <algorithm>
#include <cctype>

namespace tarvo {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::optional<std::uint16_t> HexAfter(const std::string& id, const std::string& key) {
    const std::size_t at = id.find(key);
    if (at == std::string::npos || at + key.size() + 4 > id.size()) {
        return std::nullopt;
    }
    const std::string digits = id.substr(at + key.size(), 4);
    if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(std::stoul(digits, nullptr, 16));
}

}  // namespace

void ReadUsbIdentity(const std::string& instanceId, SerialPortDescription& port) {
    const std::string id = Upper(instanceId);
    port.vendorId = HexAfter(id, "VID_");
    port.productId = HexAfter(id, "PID_");
    if (!port.vendorId || !port.productId) {
        port.vendorId.reset();
        port.productId.reset();
        return;
    }
    const std::size_t pid = id.find("PID_") + 8;
    if (id.starts_with("FTDIBUS\\") && pid < id.size() && id[pid] == '+') {
        // FTDI's own driver: "+SERIAL" and the port's letter (A, B, ...) before the "\".
        const std::size_t end = id.find('\\', pid);
        std::string serial =
            instanceId.substr(pid + 1, end == std::string::npos ? end : end - pid - 1);
        if (serial.size() > 1) {
            serial.pop_back();
        }
        port.serialNumber = serial;
        return;
    }
    const std::size_t slash = id.find('\\', pid);
    if (slash == std::string::npos) {
        return;
    }
    const std::string last = instanceId.substr(slash + 1);
    // Windows makes up an instance with '&' in it for a device that has no serial number.
    if (!last.empty() && last.find('&') == std::string::npos) {
        port.serialNumber = last;
    }
}

}  // namespace tarvo
