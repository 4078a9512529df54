#include "link/port_list_entries.h"

#include <algorithm>

namespace tarvo {

std::string PortListLabel(const SerialPortDescription& port) {
    std::string label = port.name.empty() ? port.path : port.name;
    if (!port.description.empty()) {
        label += " - " + port.description;
    }
    if (!port.serialNumber.empty()) {
        label += " (" + port.serialNumber + ")";
    }
    return label;
}

std::vector<PortListEntry> PortListEntries(const std::array<std::string, 4>& comDevices,
                                           const std::vector<SerialPortDescription>& found) {
    std::vector<PortListEntry> entries;
    for (std::size_t i = 0; i < comDevices.size(); ++i) {
        entries.push_back({"Com" + std::to_string(i + 1), comDevices[i]});
    }
    for (const SerialPortDescription& port : found) {
        const bool listed =
            std::any_of(entries.begin(), entries.end(),
                        [&port](const PortListEntry& entry) { return entry.path == port.path; });
        if (!listed) {
            entries.push_back({PortListLabel(port), port.path});
        }
    }
    return entries;
}

}  // namespace tarvo
