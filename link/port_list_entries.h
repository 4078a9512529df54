#pragma once
// The entries of the window's port list: "Com1".."Com4" first, then every other serial port
// the system reports, each named so that two adapters can be told apart.

#include <array>
#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace tarvo {

// The devices "Com1".."Com4" stand for: the first four serial ports, by the system's names.
#ifdef _WIN32
inline const std::array<std::string, 4> kComDevices{"COM1", "COM2", "COM3", "COM4"};
#else
inline const std::array<std::string, 4> kComDevices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                    "/dev/ttyS3"};
#endif

struct PortListEntry {
    std::string label;  // "Com2", "ttyUSB0 - FT232R USB UART (A50285BI)"
    std::string path;
};

// "ttyUSB0 - FT232R USB UART (A50285BI)"; the description and the serial number are left out
// where unknown.
std::string PortListLabel(const SerialPortDescription& port);

// The four Com entries on `comDevices`, then each of `found` whose device is not already one
// of them, in the order given.
std::vector<PortListEntry> PortListEntries(const std::array<std::string, 4>& comDevices,
                                           const std::vector<SerialPortDescription>& found);

}  // namespace tarvo
