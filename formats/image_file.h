#pragma once
// Opening a memory image file of any format the program reads, by the name the operator gives
// ("blink.ihx", "blink.s19", "blink.bin@0xEC00"), and saving one by its extension.

#include <memory>
#include <string>

#include "image/message_sink.h"
#include "image/program_state.h"
#include "image/s19_record_source.h"

namespace tarvo {

// The file's data records, read afresh at each start: through the S19 reader for an S19 file,
// through libsrecord for the others.
std::unique_ptr<ImageRecordSource> ImageFileRecords(const std::string& name);

// Loads the file into the image buffer with the S19 reader's side effects: "Open File
// Error!!!" for a file that cannot be read; for one the reader rejects (a malformed line or a
// wrong checksum) "Format S19 File....Error" for an S19 file, and for another format
// "NAME is not a readable FORMAT file: " with the library's reason.
void OpenImageFile(ProgramState& state, MessageSink& sink, const std::string& name);

// Saves the device ranges of the buffer: as Intel HEX for a .hex or .ihx name, as S19 for any
// other, with the S19 writer's overwrite question and safe replacement.
bool SaveImageFile(const ProgramState& state, MessageSink& sink, const std::string& path);

}  // namespace tarvo
