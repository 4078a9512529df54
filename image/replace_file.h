#pragma once
// Replacing a file's whole contents so that a failure half-way never costs the old file.

#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// Writes `contents` to a new file beside `path`, flushes it to the disk and only then renames
// it over `path`. On any failure the new file is removed, `path` is as it was, and the reason
// comes back (the system's text for the error, e.g. "No space left on device"); nothing comes
// back on success. A file already at `path` passes its permission bits on; a symbolic link at
// `path` is kept and the file it points to is replaced. Only a regular file (or a link to one)
// is ever replaced: a device node, a named pipe, a socket, a folder or a link to nothing is
// left as it is, with the reason.
std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view contents);

}  // namespace tarvo
