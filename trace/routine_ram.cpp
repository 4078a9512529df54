#include "trace/routine_ram.h"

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
    if (address < kFirst || address - kFirst + N > bytes_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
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

}  // namespace tarvo
