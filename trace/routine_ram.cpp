#include "trace/routine_ram.h"

#include <initializer_list>

#include "routines/fast_line_19200_image.h"
#include "routines/fast_line_38400_image.h"
#include "routines/fast_line_57600_image.h"
#include "routines/fast_line_map.h"
#include "routines/fast_line_return_image.h"
#include "routines/fast_read_19200_image.h"
#include "routines/fast_read_38400_image.h"
#include "routines/fast_read_57600_image.h"
#include "routines/resident_blank_image.h"
#include "routines/resident_crc_image.h"
#include "routines/resident_erase_image.h"
#include "routines/resident_program_image.h"
#include "routines/resident_read_image.h"
#include "routines/resident_routine_image.h"

namespace tarvo {

void RoutineRam::write(std::uint16_t address, std::uint8_t value) {
    if (address >= kFirst && address < kFirst + bytes_.size()) {
        bytes_[address - kFirst] = value;
    }
}

template <std::size_t N>
bool RoutineRam::holds(std::uint16_t address, const std::array<std::uint8_t, N>& bytes) const {
    return holds(address, std::span<const std::uint8_t>(bytes));
}

bool RoutineRam::holds(std::uint16_t address, std::span<const std::uint8_t> bytes) const {
    if (address < kFirst || address - kFirst + bytes.size() > bytes_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes_[address - kFirst + i] != bytes[i]) {
            return false;
        }
    }
    return true;
}

bool RoutineRam::holdsResidentRoutine() const {
    return holds(kResidentImageAddress, ResidentRoutineImage);
}

OverlayInRam RoutineRam::overlayToRun() const {
    // No overlay's bytes are the beginning of another's: at most one matches.
    if (holds(kResidentOverlayAddress, ResidentEraseOverlay)) {
        return OverlayInRam::Erase;
    }
    if (holds(kResidentOverlayAddress, ResidentReadOverlay)) {
        return OverlayInRam::Read;
    }
    if (holds(kResidentOverlayAddress, ResidentBlankOverlay)) {
        return OverlayInRam::Blank;
    }
    if (holds(kResidentOverlayAddress, ResidentCrcOverlay)) {
        return OverlayInRam::Crc;
    }
    return OverlayInRam::Unknown;
}

bool RoutineRam::holdsProgramOverlay() const {
    return holds(kResidentProgramOverlayAddress, ResidentProgramOverlay);
}

FastImageInRam RoutineRam::fastImage(std::size_t length) const {
    const auto at = [&](std::span<const std::uint8_t> image) {
        return holds(fast_line_map::kImageOrigin, image.first(length));
    };
    for (std::span<const std::uint8_t> image :
         {std::span<const std::uint8_t>(FastLine57600Image),
          std::span<const std::uint8_t>(FastLine38400Image),
          std::span<const std::uint8_t>(FastLine19200Image)}) {
        if (at(image)) {
            return FastImageInRam::Blocks;
        }
    }
    for (std::span<const std::uint8_t> image :
         {std::span<const std::uint8_t>(FastRead57600Image),
          std::span<const std::uint8_t>(FastRead38400Image),
          std::span<const std::uint8_t>(FastRead19200Image)}) {
        if (at(image)) {
            return FastImageInRam::Pages;
        }
    }
    return FastImageInRam::None;
}

FastImageInRam RoutineRam::fastImageToStart() const {
    return fastImage(fast_line_map::kUpperPart - fast_line_map::kImageOrigin);
}

FastImageInRam RoutineRam::fastImageInPlace() const {
    return fastImage(fast_line_map::kImageEnd - fast_line_map::kImageOrigin);
}

bool RoutineRam::holdsFastLineReturn() const {
    return holds(fast_line_map::kImageOrigin, FastLineReturnImage);
}

bool RoutineRam::holdsResidentPart() const {
    return holds(kResidentPartAddress, std::span<const std::uint8_t>(ResidentRoutineImage)
                                           .subspan(kResidentPartAddress - kResidentImageAddress));
}

}  // namespace tarvo
