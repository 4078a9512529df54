#include "cli/file_content_check.h"

#include "operations/device_ranges.h"
#include "operations/overlapping_bytes.h"

namespace tarvo {

namespace {

constexpr std::size_t kSpansShown = 8;

}  // namespace

bool CheckFileContent(CommandKind kind, const std::string& path, const S19FileCheck& check,
                      const CurrentDevice& device, TextPanel& panel) {
    const std::string what = CommandName(kind);
    if (check.programBytes == 0) {
        panel.error(what + ": " + path + " holds no data for the " + device.DeviceName +
                    "'s ranges (" + RangesText(device) +
                    "): no S1 record gives a byte there, so nothing would be " +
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
                 AddressSpansText(overlapping, kSpansShown));
}

}  // namespace tarvo
