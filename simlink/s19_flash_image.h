#pragma once
// Reads the S1 records of an S19 file into the bytes a simulated chip's flash should start
// with. Deliberately small: the simulator must not lean on the host program's own reader.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tarvo {

using FlashImage = std::map<std::uint16_t, std::uint8_t>;

// Every S1 record's bytes by address; other record types are skipped. Nullopt with `error`
// naming the file and line when the file is not one an image may come from
// (WhyNotAnImageFile), cannot be read, a line is not an S-record, or a
// checksum does not match.
std::optional<FlashImage> readS19FlashImage(const std::string& path, std::string& error);

}  // namespace tarvo
