#include "image/crc16_ccitt.h"

namespace tarvo {

std::uint16_t Crc16CcittFalse(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t value : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (value << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

}  // namespace tarvo
