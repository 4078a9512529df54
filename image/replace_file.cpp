#include "image/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// The file to replace: the target of a symbolic link rather than the link itself.
fs::path ResolveTarget(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        fs::path resolved = fs::canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return fs::path(path);
}

// Opens a file of a fresh name in the target's folder, so the final rename stays within one
// file system. The name starts with a dot to keep it out of ordinary listings meanwhile.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a
        // chain of operator+ that starts with a literal (-Wrestrict).
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        name += ".tmp";
        temporary = target.parent_path() / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the save.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Why what stands at `path` must not be replaced by a regular file: a device node, a named
// pipe, a socket or a folder (the rename would delete a node or fail half-way), or a symbolic
// link to nothing (the rename would replace the link, not make the file it names).
std::optional<std::string> WhyNotARegularFile(const std::string& path) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return std::nullopt;
    }
    struct stat target {};
    if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0) {
        return std::string("a symbolic link to a missing file");
    }
    const mode_t mode = S_ISLNK(own.st_mode) ? target.st_mode : own.st_mode;
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    return std::string(S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file");
}

}  // namespace

std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view contents) {
    if (auto why = WhyNotARegularFile(path)) {
        return why;
    }
    fs::path target = ResolveTarget(path);
    if (target.filename().empty()) {
        return std::strerror(EISDIR);
    }
    if (target.parent_path().empty()) {
        target = fs::path(".") / target;
    }

    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        return std::strerror(errno);
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }

    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return std::strerror(failure);
    }
    SyncFolder(target.parent_path());
    return std::nullopt;
}

}  // namespace tarvo
