#include "operations/program_file_blocks.h"

#include <algorithm>

#include "image/hex_text.h"
#include "link/routine_images.h"
#include "operations/device_ranges.h"
#include "operations/overlapping_bytes.h"

namespace tarvo {
namespace {

constexpr std::size_t kSpansShown = 8;

}  // namespace

void LeftOutBytes::add(std::uint16_t address) {
    ++count;
    const bool extends = spanCount > 0 && last_ != 0xFFFF && last_ + 1 == address;
    last_ = address;
    if (extends) {
        if (spanCount <= kSpansKept) {
            spans.back().last = address;
        }
        return;
    }
    if (++spanCount <= kSpansKept) {
        spans.push_back({address, address});
    }
}

std::vector<ProgramBlock> ProgramBlocksOfRecord(const ImageRecord& record,
                                                const CurrentDevice& device,
                                                LeftOutBytes& leftOut) {
    std::vector<ProgramBlock> blocks;
    bool extendLast = false;  // the previous byte went into blocks.back()
    for (std::size_t i = 0; i < record.data.size(); ++i) {
        const auto address = static_cast<std::uint16_t>(record.address + i);
        if (!InDeviceRanges(device, address)) {
            leftOut.add(address);
            extendLast = false;
            continue;
        }
        if (!extendLast ||
            blocks.back().data.size() == static_cast<std::size_t>(kProgramRoutineDataBytes)) {
            blocks.push_back({address, {}});
        }
        blocks.back().data.push_back(record.data[i]);
        extendLast = true;
    }
    return blocks;
}

std::string LeftOutNotice(const LeftOutBytes& leftOut, const CurrentDevice& device) {
    std::string text = std::to_string(leftOut.count) + (leftOut.count == 1 ? " byte" : " bytes") +
                       " of the file lie outside the flash and vector ranges (" +
                       RangesText(device) + ") and were not programmed: ";
    const std::size_t shown = std::min(leftOut.spans.size(), kSpansShown);
    for (std::size_t i = 0; i < shown; ++i) {
        const AddressSpan& span = leftOut.spans[i];
        text += (i == 0 ? "$" : ",$") + HexWordToStr4(span.first);
        if (span.last != span.first) {
            text += "..$" + HexWordToStr4(span.last);
        }
    }
    if (shown < leftOut.spanCount) {
        text += " and " + std::to_string(leftOut.spanCount - shown) + " more ranges";
    }
    return text;
}

std::string NothingProgrammedNotice(const CurrentDevice& device) {
    return "Nothing was programmed: the file holds no data for the " + device.DeviceName +
           "'s ranges (" + RangesText(device) + ")";
}

FileRecordCheck CheckS19File(const std::string& path, const CurrentDevice& device,
                             KeptRecords* keep) {
    FileRecordCheck check;
    S19FileReader reader;
    check.opened = reader.open(path);
    if (!check.opened) {
        return check;
    }
    OverlappingBytes overlaps;
    while (auto line = reader.nextRecord()) {
        if (IsFormatError(*line)) {
            check.formatErrorLine = reader.lineNumber();
            check.formatError = line->kind;
            break;
        }
        overlaps.add(*line);
        for (const ProgramBlock& block : ProgramBlocksOfRecord(*line, device, check.leftOut)) {
            ++check.programBlocks;
            check.programBytes += block.data.size();
        }
        ++check.records;
        if (keep != nullptr && !keep->keep(*line, check.keepError)) {
            break;
        }
    }
    reader.close();
    check.overlapping = overlaps.addresses();
    return check;
}

}  // namespace tarvo
