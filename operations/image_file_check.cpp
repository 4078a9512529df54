#include "operations/image_file_check.h"

#include "formats/image_file_name.h"
#include "formats/srecord_records.h"
#include "operations/overlapping_bytes.h"

namespace tarvo {

ImageFileCheck CheckImageFile(const std::string& name, const CurrentDevice& device,
                              KeptRecords* keep) {
    ImageFileCheck result;
    const ImageFileName file = ParseImageFileName(name);
    if (!file.addressProblem.empty()) {
        result.problem = file.addressProblem;
        return result;
    }
    const ImageFormat format = FormatOfFile(file.path);
    if (format == ImageFormat::S19) {
        result.walk = CheckS19File(file.path, device, keep);
        return result;
    }
    SrecordFileRecords records(file.path, format, file.loadAddress);
    FileRecordCheck& check = result.walk;
    check.opened = records.start();
    if (!check.opened) {
        result.problem = records.problem();
        return result;
    }
    OverlappingBytes overlaps;
    while (auto line = records.nextRecord()) {
        if (IsFormatError(*line)) {
            check.formatErrorLine = 0;
            check.formatError = line->kind;
            result.problem = records.problem();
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
    records.stop();
    if (keep != nullptr) {
        keep->setFormatErrorText(
            NotReadableFileText(file.path, format, "its checked records cannot be read back"));
    }
    result.bytesAboveAddressSpace = records.bytesAboveAddressSpace();
    result.warnings = records.warnings();
    check.overlapping = overlaps.addresses();
    return result;
}

}  // namespace tarvo
