#pragma once
// The format `read FILE` writes, told by the file's name: a job never guesses, since a .bin
// holding S19 text (or the other way round) programs nonsense when it is loaded back.

#include <optional>
#include <string>

namespace tarvo {

enum class ImageOutputFormat { S19, IntelHex, Binary };

// The name that stands for standard input (program -, verify -) and standard output (read -).
inline constexpr const char* kStandardStreamName = "-";

// ".bin" raw binary, ".hex"/".ihx" Intel HEX, ".s19"/".s"/".srec"/".mot" S19 (in any case),
// and "-" (standard output) S19; nothing for any other name.
std::optional<ImageOutputFormat> ImageOutputFormatOfName(const std::string& name);

// The usage error for a name whose format is unclear, with the three choices.
std::string UnclearImageOutputFormatText(const std::string& name);

// Whether a program or verify file ("-", or "-@0xEC00" for raw binary) is standard input.
bool IsStandardInputName(const std::string& name);

}  // namespace tarvo
