#pragma once
// Turning the S1 records of a file into blocks the program routine can take, and checking a
// whole file that way before a target is powered.
//
// Only bytes inside the device's flash and vector ranges can be programmed (and bytes for RAM
// would overwrite the running routine), so the others are left out and accounted for. The
// routine holds 32 data bytes, so a longer record goes as consecutive blocks of at most 32;
// records of 32 bytes or fewer stay as they are, never regrouped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/device_table.h"
#include "image/s19_line.h"
#include "image/s19_record_source.h"

namespace tarvo {

struct ProgramBlock {
    std::uint16_t start = 0;
    std::vector<std::uint8_t> data;
};

// Inclusive; neighbouring spans are joined.
struct AddressSpan {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

// Bytes of a file left out of programming. Only the first kSpansKept spans are kept, so a
// file of any size costs a bounded amount; the others are only counted.
struct LeftOutBytes {
    static constexpr std::size_t kSpansKept = 64;

    std::size_t count = 0;
    std::vector<AddressSpan> spans;  // the first kSpansKept, in the file's order
    std::size_t spanCount = 0;       // all of them

    void add(std::uint16_t address);

private:
    std::uint16_t last_ = 0;  // the last byte added
};

// The blocks of one S1 record, in address order; what lies outside the ranges goes to
// `leftOut`.
std::vector<ProgramBlock> ProgramBlocksOfRecord(const ImageRecord& record,
                                                const CurrentDevice& device, LeftOutBytes& leftOut);

// For the operator: how many bytes were left out and where, e.g. "12 bytes of the file lie
// outside the flash and vector ranges ($EC00..$FBFF,$FFD0..$FFFF) and were not programmed:
// $0080..$008B".
std::string LeftOutNotice(const LeftOutBytes& leftOut, const CurrentDevice& device);

// For the operator, after a run that found no byte of the file inside the ranges: "Nothing
// was programmed: the file holds no data for the 68HC908JK3's ranges ($EC00..$FBFF,...)".
std::string NothingProgrammedNotice(const CurrentDevice& device);

// A whole file read with the rules of the Program and Verify file walks, touching no chip.
struct FileRecordCheck {
    bool opened = false;
    std::optional<std::size_t> formatErrorLine;  // 1-based; the walk would stop there
    RecordKind formatError = RecordKind::Blank;  // what is wrong with that line
    std::size_t records = 0;                     // S1 records with data, up to that line
    std::string keepError;          // why the records could not be kept, when they could not
    LeftOutBytes leftOut;           // what Program would leave out
    std::size_t programBlocks = 0;  // blocks Program would send
    std::size_t programBytes = 0;   // data bytes Program would send
    LeftOutBytes overlapping;       // addresses more than one record gives
};

// With `keep`, the records read go there, so a run can use exactly what was checked.
FileRecordCheck CheckS19File(const std::string& path, const CurrentDevice& device,
                             KeptRecords* keep = nullptr);

}  // namespace tarvo
