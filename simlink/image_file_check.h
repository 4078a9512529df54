#pragma once
// Whether a path names a file that a simulated chip's flash may start from. Anything else (a
// folder, a device such as /dev/zero, a FIFO, a file far larger than any S19 of 64 KiB) is
// refused with its reason, so a chip never starts blank in silence or waits forever on a read.

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

// An S19 file that spells all 64 KiB as one-byte records is under 1 MiB; four leave room for
// comments and long lines.
inline constexpr std::uintmax_t kLargestImageFileBytes = 4u << 20;

// Nothing for a readable regular file (or a link to one) of at most kLargestImageFileBytes;
// otherwise the reason in words, e.g. "a folder, not a file".
std::optional<std::string> WhyNotAnImageFile(const std::string& path);

}  // namespace tarvo
