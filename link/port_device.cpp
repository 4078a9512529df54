#include "link/port_device.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tarvo {

std::string PortDevicePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

bool SamePortDevice(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    if (::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0) {
        // Two device nodes of one device (a copy made with mknod) are one port too.
        if (S_ISCHR(one.st_mode) && S_ISCHR(other.st_mode)) {
            return one.st_rdev == other.st_rdev;
        }
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    }
    return PortDevicePath(first) == PortDevicePath(second);
}

}  // namespace tarvo
