#include "cli/port_listing.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarvo {

namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

std::string OrDash(const std::string& text) {
    return text.empty() ? std::string("-") : text;
}

}  // namespace

std::string VendorProductText(const SerialPortDescription& port) {
    if (!port.vendorId || !port.productId) {
        return {};
    }
    char text[10];
    std::snprintf(text, sizeof text, "%04x:%04x", *port.vendorId, *port.productId);
    return text;
}

std::string PortListingText(const std::vector<SerialPortDescription>& ports) {
    if (ports.empty()) {
        return "No serial ports found.\n";
    }
    std::vector<Row> rows{{"NAME", "DEVICE", "DESCRIPTION", "MANUFACTURER", "SERIAL", "VID:PID"}};
    for (const SerialPortDescription& port : ports) {
        rows.push_back({port.name, port.path, OrDash(port.description), OrDash(port.manufacturer),
                        OrDash(port.serialNumber), OrDash(VendorProductText(port))});
    }
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            line += row[c];
            if (c + 1 < kColumns) {
                line += std::string(widths[c] - row[c].size() + 2, ' ');
            }
        }
        text += line + '\n';
    }
    return text;
}

}  // namespace tarvo
