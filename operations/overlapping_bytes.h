#pragma once
// Addresses that more than one S1 record of a file gives a byte for. Program sends both
// records, and flash keeps only the bits that both clear; Verify compares each record, so the
// earlier one then fails at an address the chip is blamed for. The file check names them.

#include <bitset>
#include <cstddef>
#include <string>

#include "image/s19_line.h"
#include "operations/program_file_blocks.h"

namespace tarvo {

class OverlappingBytes {
public:
    // One record's bytes, at the addresses the file walks give them (wrapping past $FFFF).
    void add(const ImageRecord& record);

    // The addresses given more than once, ascending, neighbours joined.
    LeftOutBytes addresses() const;

private:
    std::bitset<0x10000> given_;
    std::bitset<0x10000> givenAgain_;
};

// "$EC08..$EC0F,$EC20" for at most `shown` spans, then " and N more ranges".
std::string AddressSpansText(const LeftOutBytes& bytes, std::size_t shown);

}  // namespace tarvo
