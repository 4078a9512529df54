#include "image/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/file_calls.h"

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
        const int fd = CreateToWrite(temporary.string(), true);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Why what stands at `path` must not be replaced by a regular file: a device node, a named
// pipe, a socket or a folder (the rename would delete a node or fail half-way), or a symbolic
// link to nothing (the rename would replace the link, not make the file it names).
std::optional<std::string> WhyNotARegularFile(const std::string& path) {
    struct stat own {};
    if (LinkStatus(path, own) != 0) {
        return std::nullopt;
    }
    struct stat target {};
    const bool link = IsSymbolicLinkMode(own.st_mode);
    if (link && ::stat(path.c_str(), &target) != 0) {
        return std::string("a symbolic link to a missing file");
    }
    const auto mode = link ? target.st_mode : own.st_mode;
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
    CopyPermissions(fd, target.string());

    bool ok = WriteAll(fd, contents) && SyncFile(fd);
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok) {
        failure = ReplaceByRenaming(temporary.string(), target.string());
        ok = failure == 0;
    }
    if (!ok) {
        ::unlink(temporary.string().c_str());
        return std::strerror(failure);
    }
    // Makes the rename itself durable; a folder that cannot be synced does not undo the save.
    SyncFolder(target.parent_path().string());
    return std::nullopt;
}

}  // namespace tarvo
