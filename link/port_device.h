#pragma once
// One serial device, whatever name it is given: "/dev/ttyUSB0", its /dev/serial/by-id link and
// "./link-to-it" are the same port, for the lock that keeps a second job off it and for a job
// that names it twice.

#include <string>

namespace tarvo {

// The device a port's path names, with every symbolic link resolved ("/dev/serial/by-id/usb-
// FTDI_..." is "/dev/ttyUSB0"): the one name the port is locked by. A path that does not
// resolve (the device is not there) comes back as given, so that opening it says so.
std::string PortDevicePath(const std::string& path);

// Whether two port paths are one device: the same character device (its device number), else
// the same file, through any links; by the resolved paths where either is not there.
bool SamePortDevice(const std::string& first, const std::string& second);

}  // namespace tarvo
