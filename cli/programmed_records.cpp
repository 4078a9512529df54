#include "cli/programmed_records.h"

#include <algorithm>

#include "operations/program_file_blocks.h"

namespace tarvo {

std::optional<ImageRecord> ProgrammedRecords::nextRecord() {
    while (pending_.empty()) {
        std::optional<ImageRecord> record = file_.nextRecord();
        if (!record || IsFormatError(*record)) {
            return record;
        }
        LeftOutBytes leftOut;
        // The program's blocks, joined again where they meet: a record inside the ranges comes
        // back whole, so the verify asks the chip as often as it would for the file itself.
        for (const ProgramBlock& block : ProgramBlocksOfRecord(*record, device_, leftOut)) {
            if (!pending_.empty() &&
                static_cast<std::uint16_t>(pending_.back().address + pending_.back().data.size()) ==
                    block.start &&
                pending_.back().address < block.start) {
                pending_.back().data.insert(pending_.back().data.end(), block.data.begin(),
                                            block.data.end());
                continue;
            }
            ImageRecord part = *record;
            part.address = block.start;
            part.data = block.data;
            pending_.push_back(std::move(part));
        }
        std::reverse(pending_.begin(), pending_.end());
    }
    ImageRecord part = std::move(pending_.back());
    pending_.pop_back();
    part.count = static_cast<std::uint8_t>(std::min<std::size_t>(part.data.size() + 3, 0xFF));
    return part;
}

}  // namespace tarvo
