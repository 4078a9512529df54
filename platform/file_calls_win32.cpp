#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/file_calls.h"
#include "platform/win32_error_text.h"

namespace tarvo {

namespace {

// Binary, so that no "\n" becomes "\r\n", and not inherited by a child process.
constexpr int kCommon = _O_BINARY | _O_NOINHERIT;

}  // namespace

int OpenToReadWithoutWaiting(const std::string& path) {
    return ::_wopen(Utf8ToWide(path).c_str(), _O_RDONLY | kCommon);
}

int OpenToReadNoLink(const std::string& path) {
    return ::_wopen(Utf8ToWide(path).c_str(), _O_RDONLY | kCommon);
}

int OpenToAppend(const std::string& path) {
    return ::_wopen(Utf8ToWide(path).c_str(), _O_RDWR | _O_APPEND | _O_CREAT | kCommon,
                    _S_IREAD | _S_IWRITE);
}

int OpenLockFile(const std::string& path) {
    return ::_wopen(Utf8ToWide(path).c_str(), _O_RDWR | _O_CREAT | kCommon, _S_IREAD | _S_IWRITE);
}

int CreateToWrite(const std::string& path, bool exclusive) {
    return ::_wopen(Utf8ToWide(path).c_str(),
                    _O_WRONLY | _O_CREAT | (exclusive ? _O_EXCL : _O_TRUNC) | kCommon,
                    _S_IREAD | _S_IWRITE);
}

bool SyncFile(int fd) {
    return ::_commit(fd) == 0;
}

void SyncFolder(const std::string&) {
    // NTFS journals the rename itself; a folder has no handle to flush without backup rights.
}

void CopyPermissions(int, const std::string&) {}

int ReplaceByRenaming(const std::string& from, const std::string& to) {
    // rename() on Windows refuses an existing target; MoveFileExW replaces it in one step.
    if (MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

int LinkStatus(const std::string& path, struct stat& status) {
    return ::stat(path.c_str(), &status);
}

bool IsSymbolicLinkMode(unsigned) {
    return false;
}

bool IsSocketMode(unsigned) {
    return false;
}

int CreateTemporaryFile(const std::string& suffix, std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        errno = ENOENT;
        return -1;
    }
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdef";
    // A name nobody has, made with _O_EXCL so that one made meanwhile is never taken over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "tarvo-image-";
        for (int i = 0; i < 8; ++i) {
            name += kDigits[random() % 16];
        }
        const std::string candidate = (folder / (name + suffix)).string();
        const int fd = ::_wopen(Utf8ToWide(candidate).c_str(),
                                _O_WRONLY | _O_CREAT | _O_EXCL | kCommon, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const int written = ::_write(fd, text.data(), static_cast<unsigned>(text.size()));
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace tarvo
