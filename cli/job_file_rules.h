#pragma once
// The rules every file a job names is held to before it is read or written: what kind of file
// it is, whether two names are one file, how much of it is read, and how its name may be shown.

#include <cstddef>
#include <optional>
#include <string>

namespace tarvo {

// Why `path` may not be written over, or nothing when it may: it is absent, a regular file, or a
// symbolic link to one. A device node, a named pipe, a socket, a folder or a link to any of them
// or to nothing ("a symbolic link to a missing file") is never replaced, --force or not.
std::optional<std::string> WhyNotReplaceable(const std::string& path);

// Whether the two names are the same file: by device and inode where the file exists (a second
// name, a hard or symbolic link, "./" and "../" all count as the same), by the path made
// absolute with its links resolved where it does not yet.
bool SameFile(const std::string& first, const std::string& second);

enum class ReadOutcome { Read, Failed, Stopped };

// The whole of a regular file (or a link to one) of at most `cap` bytes. A device, a named
// pipe or a folder is refused unopened, with why in `error`; so is a larger file.
ReadOutcome ReadRegularFile(const std::string& path, std::size_t cap, std::string& text,
                            std::string& error);

// Everything from `fd` (a terminal or a pipe) to its end, at most `cap` bytes. Every wait also
// watches `stopFd` (Ctrl-C's pipe): once that is readable the reading ends as Stopped.
ReadOutcome ReadStream(int fd, std::size_t cap, int stopFd, std::string& text, std::string& error);

// `path` as a message may show it: a name that would pass for a security code (given where
// the file name belongs) is never shown.
std::string ShownFileName(const std::string& path);

}  // namespace tarvo
