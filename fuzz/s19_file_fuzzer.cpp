// A whole file of any content, read three ways that must agree: loaded into the image buffer,
// walked record by record as Program and Verify walk it, and cut into the blocks Program would
// send. Nothing may land in the buffer that the walk did not find, and no block may carry a
// byte its record did not hold or one outside the device's flash and vector ranges.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "link/routine_images.h"
#include "operations/device_ranges.h"
#include "operations/program_file_blocks.h"

namespace {

using namespace tarvo;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class CountingSink : public MessageSink {
public:
    void errorBox(const std::string& text) override { errors.push_back(text); }
    bool askYesNo(const std::string&) override {
        std::abort();  // reading a file asks nothing
    }
    void showSecurityBoxes(const SecurityBytes&, bool) override {}

    std::vector<std::string> errors;
};

// Bytes outside the ranges must survive a load untouched unless a record names them, so they
// start as something a cleared buffer never holds.
void FillWithSentinel(ImageBuffer& image) {
    for (std::size_t a = 0; a < ImageBuffer::kSize; ++a) {
        image[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a * 13 + 5);
    }
}

void CheckBlocksOf(const ImageRecord& record, const CurrentDevice& device, std::size_t& blocks,
                   std::size_t& bytes) {
    LeftOutBytes leftOut;
    std::size_t nextOffset = 0;
    std::size_t carried = 0;
    for (const ProgramBlock& block : ProgramBlocksOfRecord(record, device, leftOut)) {
        Check(!block.data.empty());
        Check(block.data.size() <= static_cast<std::size_t>(kProgramRoutineDataBytes));
        const std::size_t offset = static_cast<std::uint16_t>(block.start - record.address);
        Check(offset >= nextOffset && offset + block.data.size() <= record.data.size());
        for (std::size_t i = 0; i < block.data.size(); ++i) {
            Check(InDeviceRanges(device, static_cast<std::uint16_t>(block.start + i)));
            Check(block.data[i] == record.data[offset + i]);
        }
        nextOffset = offset + block.data.size();
        carried += block.data.size();
        ++blocks;
    }
    Check(carried + leftOut.count == record.data.size());
    bytes += carried;
    if (leftOut.count > 0) {
        Check(!LeftOutNotice(leftOut, device).empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::WriteFuzzFile(data, size);

    auto before = std::make_unique<ProgramState>();
    SelectDevice(*before, static_cast<int>(size % DeviceTable.size()));
    before->SecurityChoice = static_cast<SecurityOption>((size / 3) % 4);
    before->SecurityCode = {1, 2, 3, 4, 5, 6, 7, 8};
    FillWithSentinel(before->Image);

    auto loaded = std::make_unique<ProgramState>(*before);
    CountingSink sink;
    OpenS19File(*loaded, sink, path);
    Check(loaded->FileLoaded);
    Check(sink.errors.size() <= 1);
    if (!sink.errors.empty()) {
        Check(sink.errors.front() == kFormatS19Error);
    }

    const CurrentDevice& device = loaded->Device;
    KeptRecords kept;
    const FileRecordCheck check = CheckS19File(path, device, &kept);
    Check(check.keepError.empty() && kept.size() == check.records);
    Check(check.opened);
    Check(check.formatErrorLine.has_value() == !sink.errors.empty());

    // The walk's records over a cleared buffer give exactly what the load gave.
    auto walked = std::make_unique<ProgramState>(*before);
    CountingSink quiet;
    ClearBuffer(*walked, quiet);
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    Check(kept.start());
    while (const auto keptRecord = kept.nextRecord()) {
        const ImageRecord& record = *keptRecord;
        Check(record.kind == RecordKind::Data && record.type == 1);
        Check(record.data.size() == record.count - 3u);
        std::uint16_t address = record.address;
        for (std::uint8_t value : record.data) {
            walked->Image[address++] = value;
        }
        CheckBlocksOf(record, device, blocks, bytes);
    }
    Check(walked->Image.bytes() == loaded->Image.bytes());
    Check(blocks == check.programBlocks && bytes == check.programBytes);

    SecurityBytes expectedCode = before->SecurityCode;
    if (before->SecurityChoice == SecurityOption::LoadFromBuffer) {
        for (std::size_t i = 0; i < expectedCode.size(); ++i) {
            expectedCode[i] = loaded->Image[static_cast<std::uint16_t>(kSecurityBytesAddress + i)];
        }
    }
    Check(loaded->SecurityCode == expectedCode);
    return 0;
}
