#pragma once
// The 64 KiB memory image of the target's address space, indexed by target address.

#include <array>
#include <cstdint>

namespace tarvo {

class ImageBuffer {
public:
    static constexpr std::size_t kSize = 65536;

    std::uint8_t& operator[](std::uint16_t address) { return bytes_[address]; }
    std::uint8_t operator[](std::uint16_t address) const { return bytes_[address]; }
    const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }
    std::array<std::uint8_t, kSize>& bytes() { return bytes_; }

private:
    std::array<std::uint8_t, kSize> bytes_{};  // $00 at program start
};

}  // namespace tarvo
