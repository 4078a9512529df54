#include "link/qt_port_enumerator.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <string>
#include <utility>

namespace tarvo {

namespace {

// ttyS2 before ttyS10: the name's stem, then the number it ends in.
bool ComesFirst(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& name) {
        const std::size_t digits = name.find_last_not_of("0123456789") + 1;
        const std::string number = name.substr(digits);
        return std::make_pair(name.substr(0, digits),
                              number.empty() || number.size() > 9 ? -1 : std::stoi(number));
    };
    return split(a) < split(b);
}

}  // namespace

std::vector<SerialPortDescription> QtPortEnumerator::listPorts() const {
    std::vector<SerialPortDescription> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortDescription port;
        port.name = info.portName().toStdString();
        port.path = info.systemLocation().toStdString();
        port.description = info.description().trimmed().toStdString();
        port.manufacturer = info.manufacturer().trimmed().toStdString();
        port.serialNumber = info.serialNumber().trimmed().toStdString();
        if (info.hasVendorIdentifier()) {
            port.vendorId = info.vendorIdentifier();
        }
        if (info.hasProductIdentifier()) {
            port.productId = info.productIdentifier();
        }
        ports.push_back(std::move(port));
    }
    // Qt gives them in the order the system does; by name they read as a list.
    std::sort(ports.begin(), ports.end(),
              [](const auto& a, const auto& b) { return ComesFirst(a.name, b.name); });
    return ports;
}

}  // namespace tarvo
