#include "cli/file_content_check.h"

#include "cli/job_file_rules.h"
#include "formats/image_file_name.h"
#include "image/hex_text.h"
#include "operations/device_ranges.h"
#include "operations/overlapping_bytes.h"

namespace tarvo {

namespace {

constexpr std::size_t kOverlapSpansShown = 8;

CurrentDevice DeviceOf(const StructureDevice& entry) {
    return {entry.DeviceName,  entry.FlashStart, entry.FlashEnd,
            entry.VectorStart, entry.VectorEnd,  static_cast<std::uint8_t>(entry.BlockSize)};
}

// "the JK3's and the JL3's ranges hold it: --device JK3", or that none does.
std::string DevicesHolding(const AddressSpan& span) {
    std::string names;
    std::string first;
    int count = 0;
    for (const StructureDevice& entry : DeviceTable) {
        const CurrentDevice device = DeviceOf(entry);
        bool holds = true;
        for (unsigned address = span.first; address <= span.last && holds; ++address) {
            holds = InDeviceRanges(device, static_cast<std::uint16_t>(address));
        }
        if (holds) {
            names += (count == 0 ? "the " : " and the ") + std::string(entry.DeviceName) + "'s";
            first = first.empty() ? entry.ShortName : first;
            ++count;
        }
    }
    if (count == 0) {
        return "no device's flash holds it";
    }
    return names + (count == 1 ? " flash holds" : " flash hold") + " it (--device " + first + ")";
}

std::string SpanText(const AddressSpan& span) {
    return "$" + HexWordToStr4(span.first) +
           (span.last != span.first ? "..$" + HexWordToStr4(span.last) : "");
}

bool IsS19File(const std::string& path) {
    return FormatOfFile(ParseImageFileName(path).path) == ImageFormat::S19;
}

}  // namespace

bool CheckBytesOutside(CommandKind kind, const std::string& path, const LeftOutBytes& leftOut,
                       const CurrentDevice& device, bool skipThem, TextPanel& panel) {
    if (kind != CommandKind::Program || skipThem || leftOut.count == 0 || leftOut.spans.empty()) {
        return true;
    }
    const std::size_t ranges = leftOut.spanCount;
    panel.error("program: " + SpanText(leftOut.spans.front()) + " of " + ShownFileName(path) +
                " (" + std::to_string(leftOut.count) + " bytes in " + std::to_string(ranges) +
                (ranges == 1 ? " range" : " ranges") + ") lies outside the " + device.DeviceName +
                "'s flash and vector ranges (" + RangesText(device) +
                "): " + DevicesHolding(leftOut.spans.front()) +
                "; give --outside skip to program the file without those bytes");
    return false;
}

bool ImageHoldsData(const ProgramState& state) {
    for (const DeviceBlock& block : DeviceBlocks(state.Device)) {
        for (int i = 0; i < block.size; ++i) {
            if (state.Image[static_cast<std::uint16_t>(block.start + i)] != 0xFF) {
                return true;
            }
        }
    }
    return false;
}

std::string NothingToProgramText(const CurrentDevice& device) {
    return "program: nothing to program: the image holds no data for the " + device.DeviceName +
           "'s ranges (" + RangesText(device) +
           "), every byte $FF; give the file (program FILE), or read a chip into the image first";
}

bool CheckFileContent(CommandKind kind, const std::string& path, const FileRecordCheck& check,
                      const CurrentDevice& device, TextPanel& panel) {
    const std::string what = CommandName(kind);
    if (check.programBytes == 0) {
        panel.error(what + ": " + path + " holds no data for the " + device.DeviceName +
                    "'s ranges (" + RangesText(device) +
                    "): " + (IsS19File(path) ? "no S1 record gives a" : "the file gives no") +
                    " byte there, so nothing would be " +
                    (kind == CommandKind::Program ? "programmed" : "verified"));
        return false;
    }
    return true;
}

void NameOverlappingAddresses(CommandKind kind, const std::string& path,
                              const LeftOutBytes& overlapping, TextPanel& panel) {
    if (overlapping.count == 0) {
        return;
    }
    const std::size_t count = overlapping.count;
    panel.notice(std::string(CommandName(kind)) + ": " + std::to_string(count) +
                 (count == 1 ? " address of " : " addresses of ") + path +
                 " given by more than one record (the flash keeps only the bits that both "
                 "clear, so verify fails there where they differ): " +
                 AddressSpansText(overlapping, kOverlapSpansShown));
}

}  // namespace tarvo
