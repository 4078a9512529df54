#include "simlink/image_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvo {

namespace {

std::string CannotBeOpened() {
    return std::string("cannot be opened: ") + std::strerror(errno);
}

}  // namespace

std::optional<std::string> WhyNotAnImageFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return CannotBeOpened();
    }
    if (S_ISDIR(status.st_mode)) {
        return std::string("a folder, not a file");
    }
    if (!S_ISREG(status.st_mode)) {
        return std::string("not a regular file (a device, FIFO or socket)");
    }
    if (static_cast<std::uintmax_t>(status.st_size) > kLargestImageFileBytes) {
        return "larger than " + std::to_string(kLargestImageFileBytes >> 20) +
               " MiB, too large for an S19 file of 64 KiB";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return CannotBeOpened();
    }
    return std::nullopt;
}

}  // namespace tarvo
