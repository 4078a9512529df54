#pragma once
// The serial ports a Linux system has, from sysfs (a build without Qt): every tty under
// /sys/class/tty with a device behind it, and for a USB adapter its product, maker, serial
// number and VID:PID from the USB device's own files.

#include <filesystem>

#include "link/port_enumerator.h"

namespace tarvo {

class PosixPortEnumerator : public PortEnumerator {
public:
    // `sysfsRoot` is where sysfs is mounted and `devRoot` the device folder; a test gives
    // folders of its own.
    explicit PosixPortEnumerator(std::filesystem::path sysfsRoot = "/sys",
                                 std::filesystem::path devRoot = "/dev")
        : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}
    std::vector<SerialPortDescription> listPorts() const override;

private:
    std::filesystem::path sysfsRoot_;
    std::filesystem::path devRoot_;
};

}  // namespace tarvo
