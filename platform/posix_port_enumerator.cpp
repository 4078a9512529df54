#include "platform/posix_port_enumerator.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

namespace tarvo {

namespace fs = std::filesystem;

namespace {

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::optional<std::uint16_t> HexFile(const fs::path& file) {
    const std::string text = FirstLine(file);
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(std::stoul(text, nullptr, 16));
}

// The USB device a tty's device lies under: the nearest folder up with an idVendor file.
void ReadUsbDevice(fs::path device, SerialPortDescription& port) {
    for (int up = 0; up < 6 && !device.empty() && device != device.root_path(); ++up) {
        if (fs::exists(device / "idVendor")) {
            port.vendorId = HexFile(device / "idVendor");
            port.productId = HexFile(device / "idProduct");
            port.description = FirstLine(device / "product");
            port.manufacturer = FirstLine(device / "manufacturer");
            port.serialNumber = FirstLine(device / "serial");
            return;
        }
        device = device.parent_path();
    }
}

// ttyS2 before ttyS10.
bool ComesFirst(const SerialPortDescription& a, const SerialPortDescription& b) {
    const auto split = [](const std::string& name) {
        const std::size_t digits = name.find_last_not_of("0123456789") + 1;
        const std::string number = name.substr(digits);
        return std::make_pair(name.substr(0, digits),
                              number.empty() || number.size() > 9 ? -1 : std::stoi(number));
    };
    return split(a.name) < split(b.name);
}

}  // namespace

std::vector<SerialPortDescription> PosixPortEnumerator::listPorts() const {
    std::vector<SerialPortDescription> ports;
    std::error_code error;
    for (const fs::directory_entry& tty : fs::directory_iterator(sysfsRoot_ / "class/tty", error)) {
        const fs::path device = tty.path() / "device";
        if (!fs::exists(device, error)) {
            continue;  // a virtual terminal, not a port
        }
        SerialPortDescription port;
        port.name = tty.path().filename().string();
        port.path = (devRoot_ / port.name).string();
        ReadUsbDevice(fs::canonical(device, error), port);
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), ComesFirst);
    return ports;
}

}  // namespace tarvo
