#pragma once
// Loading an S19 file into the image buffer.

#include <string>

#include "image/message_sink.h"
#include "image/program_state.h"
#include "image/s19_record_source.h"

namespace tarvo {

inline constexpr const char* kOpenFileError = "Open File Error!!!";

// A file that cannot be opened (a folder included) gives "Open File Error!!!" and changes
// nothing. Otherwise the buffer is cleared and every S1 data byte is stored at its address
// (wrapping within 16 bits, not limited to the device ranges); a line not beginning with "S"
// or a data record cut short, damaged (a digit that is not hex) or with a wrong checksum gives
// "Format S19 File....Error" and ends the reading with the
// records before it kept. FileLoaded becomes true either way, then under LoadFromBuffer the
// security code follows the loaded bytes. FilePath and FileNameText are the caller's to set.
void OpenS19File(ProgramState& state, MessageSink& sink, const std::string& path);

// The same load from any source of records: "Open File Error!!!" when it cannot start, and
// at a format error the source's own text ("Format S19 File....Error" for an S19 file).
void LoadImageRecords(ProgramState& state, MessageSink& sink, ImageRecordSource& records);

// The path with everything up to and including its last "/" or "\" removed.
std::string FileNameWithoutFolders(const std::string& path);

}  // namespace tarvo
