#pragma once
// Which reader a memory image file goes to, and where a raw binary file loads.
//
// S-record files keep the program's own reader and its rules: by their names (.s19, .s1, .mot,
// .srec) or, for any name not known here, by content. Intel HEX (.hex, .ihx) and raw binary
// (.bin, given with its load address as "FILE.bin@0xEC00") are read through libsrecord, as are
// the other text formats it reads whose first record mark tells them apart (Tektronix, its
// extended form, MOS Technology and TI-TXT).

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

enum class ImageFormat {
    S19,
    IntelHex,
    Binary,
    Tektronix,
    TektronixExtended,
    MosTechnology,
    TiTxt,
};

// A file as the operator names it: the path and, for a binary file, its load address.
struct ImageFileName {
    std::string path;
    std::optional<std::uint32_t> loadAddress;
    // Why the name cannot be read, when its address is a number past $FFFF; the path is then
    // the whole text.
    std::string addressProblem = {};
};

inline constexpr std::uint32_t kLargestLoadAddress = 0xFFFF;

// "PATH@ADDRESS" where ADDRESS is "0x" or "$" and hex digits, or decimal digits, and at most
// $FFFF; anything else (also a name with an "@" that names an existing file) is a path alone.
// A number past $FFFF after the "@" says so in `addressProblem`, naming the address and the
// range it must lie in.
ImageFileName ParseImageFileName(const std::string& text);

// The text ParseImageFileName takes back: "blink.bin@0xEC00".
std::string ImageFileNameText(const ImageFileName& name);

// Whether the name says raw binary (.bin), which cannot be read without a load address.
bool IsBinaryName(const std::string& path);

// Whether the name says Intel HEX (.hex, .ihx): tarvo-cli's read writes such a file as
// Intel HEX.
bool IsIntelHexName(const std::string& path);

// The reader for the file: by the name's extension where it says one, else by the first
// character that is not a blank or a line end; a file that cannot be read or says nothing
// known goes to the S19 reader, whose rules report it.
ImageFormat FormatOfFile(const std::string& path);

// "Intel HEX", "binary" and so on, for messages.
const char* ImageFormatName(ImageFormat format);

// The error for a file of a format other than S19 that cannot be read as its format says:
// "blink.hex is not a readable Intel HEX file: REASON". S19 files have the system's own
// "Format S19 File....Error".
std::string NotReadableFileText(const std::string& name, ImageFormat format,
                                const std::string& reason);

}  // namespace tarvo
