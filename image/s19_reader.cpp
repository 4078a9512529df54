#include "image/s19_reader.h"

#include "image/clear_buffer.h"
#include "image/s19_line.h"

namespace tarvo {

void OpenS19File(ProgramState& state, MessageSink& sink, const std::string& path) {
    S19FileRecords records(path);
    LoadImageRecords(state, sink, records);
}

void LoadImageRecords(ProgramState& state, MessageSink& sink, ImageRecordSource& records) {
    if (!records.start()) {
        sink.errorBox(kOpenFileError);
        return;
    }
    {
        const StartedRecords started(records);
        ClearBuffer(state, sink);
        while (auto line = records.nextRecord()) {
            if (IsFormatError(*line)) {
                sink.errorBox(records.formatErrorText());
                break;
            }
            std::uint16_t address = line->address;
            for (std::uint8_t byte : line->data) {
                state.Image[address++] = byte;
            }
        }
    }
    state.FileLoaded = true;
    RefreshSecurityFromBuffer(state, sink);
}

std::string FileNameWithoutFolders(const std::string& path) {
    const auto lastSeparator = path.find_last_of("/\\");
    return lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
}

}  // namespace tarvo
