#include "operations/overlapping_bytes.h"

#include <algorithm>
#include <cstdint>

#include "image/hex_text.h"

namespace tarvo {

void OverlappingBytes::add(const ImageRecord& record) {
    for (std::size_t i = 0; i < record.data.size(); ++i) {
        const auto address = static_cast<std::uint16_t>(record.address + i);
        if (given_.test(address)) {
            givenAgain_.set(address);
        }
        given_.set(address);
    }
}

LeftOutBytes OverlappingBytes::addresses() const {
    LeftOutBytes bytes;
    if (givenAgain_.none()) {
        return bytes;
    }
    for (std::size_t address = 0; address < givenAgain_.size(); ++address) {
        if (givenAgain_.test(address)) {
            bytes.add(static_cast<std::uint16_t>(address));
        }
    }
    return bytes;
}

std::string AddressSpansText(const LeftOutBytes& bytes, std::size_t shown) {
    std::string text;
    const std::size_t count = std::min(bytes.spans.size(), shown);
    for (std::size_t i = 0; i < count; ++i) {
        const AddressSpan& span = bytes.spans[i];
        text += (i == 0 ? "$" : ",$") + HexWordToStr4(span.first);
        if (span.last != span.first) {
            text += "..$" + HexWordToStr4(span.last);
        }
    }
    if (count < bytes.spans.size()) {
        text += " and " + std::to_string(bytes.spans.size() - count) + " more ranges";
    }
    return text;
}

}  // namespace tarvo
