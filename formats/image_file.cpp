#include "formats/image_file.h"

#include "formats/image_file_name.h"
#include "formats/intel_hex_writer.h"
#include "formats/srecord_records.h"
#include "image/s19_reader.h"
#include "image/s19_writer.h"

namespace tarvo {

std::unique_ptr<ImageRecordSource> ImageFileRecords(const std::string& name) {
    const ImageFileName file = ParseImageFileName(name);
    const ImageFormat format = FormatOfFile(file.path);
    if (format == ImageFormat::S19) {
        return std::make_unique<S19FileRecords>(file.path);
    }
    return std::make_unique<SrecordFileRecords>(file.path, format, file.loadAddress);
}

void OpenImageFile(ProgramState& state, MessageSink& sink, const std::string& name) {
    const std::unique_ptr<ImageRecordSource> records = ImageFileRecords(name);
    LoadImageRecords(state, sink, *records);
}

bool SaveImageFile(const ProgramState& state, MessageSink& sink, const std::string& path) {
    return IsIntelHexName(path) ? SaveIntelHexFile(state, sink, path)
                                : SaveS19File(state, sink, path);
}

}  // namespace tarvo
