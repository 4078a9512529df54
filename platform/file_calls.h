#pragma once
// The file calls the core makes that POSIX and Windows spell differently, each named for what
// it is for (file_calls_posix.cpp, file_calls_win32.cpp). Descriptors and errno as in POSIX:
// MinGW's C library gives Windows both.

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace tarvo {

// Read-only, without waiting for a writer should a pipe or a device stand at `path`.
int OpenToReadWithoutWaiting(const std::string& path);
// The same, and refused for a symbolic link (where the system has them).
int OpenToReadNoLink(const std::string& path);
// For appending whole lines, created when missing (mode 0644); readable too, so that the last
// byte shows whether the file ends with a whole line.
int OpenToAppend(const std::string& path);
// Read-write, created when missing: a lock file's descriptor.
int OpenLockFile(const std::string& path);
// A new file that must not exist yet (`exclusive`) or is emptied (mode 0644 or 0666 less umask).
int CreateToWrite(const std::string& path, bool exclusive);

// A new file of this program's own in the system's folder for temporary files, its name ending
// in `suffix`, open for writing; its name in `path`. -1 with errno set when none can be made.
int CreateTemporaryFile(const std::string& suffix, std::string& path);

// The whole of `text` to `fd`, over as many writes as the system takes; false with errno set at
// the first that fails (a write that takes nothing is a full disk: ENOSPC).
bool WriteAll(int fd, std::string_view text);

// Whether what was written to `fd` has reached the disk.
bool SyncFile(int fd);
// That a new name in `folder` has reached the disk too (nothing to do on Windows).
void SyncFolder(const std::string& folder);
// Gives the new file at `fd` the permissions of the file `like` (nothing on Windows).
void CopyPermissions(int fd, const std::string& like);
// Puts `from` in the place of `to`, replacing it in one step; 0, or the errno of the failure.
int ReplaceByRenaming(const std::string& from, const std::string& to);

// lstat where there are symbolic links, stat where there are not.
int LinkStatus(const std::string& path, struct stat& status);
bool IsSymbolicLinkMode(unsigned mode);
// A socket's mode; false where the system has none in its file modes.
bool IsSocketMode(unsigned mode);

}  // namespace tarvo
