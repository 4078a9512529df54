#include "platform/win32_port_enumerator.h"

// clang-format off
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/usb_instance_id.h"
#include "platform/win32_error_text.h"

namespace tarvo {

namespace {

// GUID_DEVINTERFACE_COMPORT, from ntddser.h.
DEFINE_GUID(kComPortInterface, 0x86E0D1E0L, 0x8089, 0x11D0, 0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30,
            0x1F, 0x73);

std::string UpperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string RegistryProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text), sizeof text - 2,
                                           nullptr)) {
        return {};
    }
    return WideToUtf8(text);
}

std::string PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) {
        return {};
    }
    wchar_t name[64] = {};
    DWORD size = sizeof name - 2;
    DWORD type = 0;
    const LONG got =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    return got == ERROR_SUCCESS && type == REG_SZ ? WideToUtf8(name) : std::string();
}

void AddSetupApiPorts(std::vector<SerialPortDescription>& ports) {
    HDEVINFO devices = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE) {
        return;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        SerialPortDescription port;
        port.name = PortNameOf(devices, device);
        if (port.name.empty()) {
            continue;
        }
        port.path = port.name;
        port.description = RegistryProperty(devices, device, SPDRP_FRIENDLYNAME);
        port.manufacturer = RegistryProperty(devices, device, SPDRP_MFG);
        wchar_t instance[512] = {};
        if (SetupDiGetDeviceInstanceIdW(devices, &device, instance, 511, nullptr)) {
            ReadUsbIdentity(WideToUtf8(instance), port);
        }
        ports.push_back(std::move(port));
    }
    SetupDiDestroyDeviceInfoList(devices);
}

void AddSerialCommPorts(std::vector<SerialPortDescription>& ports) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    std::set<std::string> known;
    for (const SerialPortDescription& port : ports) {
        known.insert(UpperCased(port.name));
    }
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256] = {};
        DWORD nameSize = 255;
        wchar_t data[64] = {};
        DWORD dataSize = sizeof data - 2;
        DWORD type = 0;
        const LONG got = RegEnumValueW(key, index, valueName, &nameSize, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data), &dataSize);
        if (got == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (got != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        SerialPortDescription port;
        port.name = WideToUtf8(data);
        port.path = port.name;
        if (!port.name.empty() && known.insert(UpperCased(port.name)).second) {
            ports.push_back(std::move(port));
        }
    }
    RegCloseKey(key);
}

// COM2 before COM10.
bool ComesFirst(const SerialPortDescription& a, const SerialPortDescription& b) {
    const auto split = [](const std::string& name) {
        const std::size_t digits = name.find_last_not_of("0123456789") + 1;
        const std::string number = name.substr(digits);
        return std::make_pair(UpperCased(name.substr(0, digits)),
                              number.empty() || number.size() > 9 ? -1 : std::stoi(number));
    };
    return split(a.name) < split(b.name);
}

}  // namespace

std::optional<unsigned> AdapterLatencyTimer(const std::string& portName) {
    HDEVINFO devices = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<unsigned> latency;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        if (UpperCased(PortNameOf(devices, device)) != UpperCased(portName)) {
            continue;
        }
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key != INVALID_HANDLE_VALUE) {
            DWORD value = 0;
            DWORD size = sizeof value;
            DWORD type = 0;
            if (RegQueryValueExW(key, L"LatencyTimer", nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                type == REG_DWORD) {
                latency = value;
            }
            RegCloseKey(key);
        }
        break;
    }
    SetupDiDestroyDeviceInfoList(devices);
    return latency;
}

std::string LatencyTimerNotice(const std::string& portName, unsigned milliseconds) {
    return "The USB serial adapter " + portName + " holds each byte it receives for " +
           std::to_string(milliseconds) +
           " ms (its latency timer). Every echo of the chip waits that long: a 68HC908JK3 "
           "Program from the buffer takes about 92 s at the FTDI default of 16 ms instead of "
           "about 10 s. To fix it for good, set Device Manager > Ports (COM & LPT) > " +
           portName +
           " > Properties > Port Settings > Advanced > Latency Timer (msec) to 1, then plug "
           "the adapter in again.";
}

std::vector<SerialPortDescription> Win32PortEnumerator::listPorts() const {
    std::vector<SerialPortDescription> ports;
    AddSetupApiPorts(ports);
    AddSerialCommPorts(ports);
    std::sort(ports.begin(), ports.end(), ComesFirst);
    return ports;
}

}  // namespace tarvo
