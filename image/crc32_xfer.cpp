#include "image/crc32_xfer.h"

namespace tarvo {

std::uint32_t Crc32Xfer(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0;
    for (std::uint8_t value : bytes) {
        crc ^= static_cast<std::uint32_t>(value) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x000000AFu : crc << 1;
        }
    }
    return crc;
}

}  // namespace tarvo
