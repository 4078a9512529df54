#include "sim/faults.h"

namespace sim {

void Faults::corruptByte(Direction direction, std::size_t position, std::uint8_t xorMask) {
    corruptions_[{direction, position}] = xorMask == 0 ? 0xFF : xorMask;
}

void Faults::dropByte(Direction direction, std::size_t position) {
    drops_.insert({direction, position});
}

bool Faults::chipSilent(std::size_t position, Time sincePowerOn) const {
    return (silentFromByte_ && position >= *silentFromByte_) ||
           (silentAfter_ && sincePowerOn >= *silentAfter_);
}

std::optional<std::uint8_t> Faults::corruption(Direction direction, std::size_t position) const {
    auto found = corruptions_.find({direction, position});
    if (found == corruptions_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::uint8_t Faults::pinMisread(std::size_t position) const {
    auto found = pinMisreads_.find(position);
    return found == pinMisreads_.end() ? 0 : found->second;
}

bool Faults::dropped(Direction direction, std::size_t position) const {
    return drops_.count({direction, position}) > 0;
}

bool Faults::wrongChecksum(std::uint16_t first, std::uint16_t last) const {
    auto found = wrongChecksums_.lower_bound(first);
    return found != wrongChecksums_.end() && *found <= last;
}

}  // namespace sim
