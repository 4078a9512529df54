#pragma once
// Reads the S1 records of an S19 file into the bytes a simulated chip's flash should start
// with. Deliberately small: the simulator must not lean on the host program's own reader.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tarvo {

using FlashImage = std::map<std::uint16_t, std::uint8_t>;

// The largest image file read: a whole 64 KiB image in 16-byte records takes some 180 KB.
inline constexpr std::size_t kFlashImageFileCap = std::size_t{16} * 1024 * 1024;

// Every S1 record's bytes by address; other record types are skipped. Nullopt with `error`
// naming the file and line when the file cannot be read, a line is not an S-record, or a
// checksum does not match; and naming the file and why when it is not a regular file (a
// folder, a device such as /dev/zero, a named pipe, all refused unread) or is larger than
// kFlashImageFileCap.
std::optional<FlashImage> ReadS19FlashImage(const std::string& path, std::string& error);

}  // namespace tarvo
