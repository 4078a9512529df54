#pragma once
// A whole image file of any format read with the rules of the Program and Verify file walks,
// touching no chip: the S19 check for an S19 file, the same walk over libsrecord's records for
// the others.

#include <cstddef>
#include <string>
#include <vector>

#include "image/device_table.h"
#include "image/s19_record_source.h"
#include "operations/program_file_blocks.h"

namespace tarvo {

struct ImageFileCheck {
    FileRecordCheck walk;
    // For a file read through libsrecord: why it could not be opened or where it stopped, in
    // the library's words (file and line), and what lies above $FFFF. formatErrorLine is 0
    // for such a file.
    std::string problem;
    std::size_t bytesAboveAddressSpace = 0;
    // The library's warnings about what it read past, for the operator.
    std::vector<std::string> warnings;
};

// `name` as the operator gives it ("blink.bin@0xEC00" for a binary file). With `keep`, the
// records read go there, so a run can use exactly what was checked.
ImageFileCheck CheckImageFile(const std::string& name, const CurrentDevice& device,
                              KeptRecords* keep = nullptr);

}  // namespace tarvo
