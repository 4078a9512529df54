#pragma once
// The simulated chip's starting flash from a file of any format the programmer reads: an S19
// file through the simulator's own small reader, the others through libsrecord.

#include <optional>
#include <string>

#include "simlink/s19_flash_image.h"

namespace tarvo {

// `name` as given to --sim-image ("chip.ihx", "chip.bin@0xEC00"). Nullopt with `error` naming
// the file and the reason when it cannot be read, is larger than kFlashImageFileCap, or has a
// malformed line or a wrong checksum.
std::optional<FlashImage> ReadSimImageFile(const std::string& name, std::string& error);

}  // namespace tarvo
