#pragma once
// The resident routine and its overlays, as 68HC08 machine code assembled at build time from
// routines/resident_*.asm (the RAM map is in routines/resident_map.inc). The routine is loaded
// like the three others, from $0081 after a $00 at $0080, but starts at its start-up code at
// $008C; it then serves requests until the power goes off. An overlay is loaded through the
// routine's own load request, to the place it was linked for.

#include <cstdint>
#include <span>

#include "routines/resident_blank_image.h"
#include "routines/resident_crc_image.h"
#include "routines/resident_erase_image.h"
#include "routines/resident_program_image.h"
#include "routines/resident_read_image.h"
#include "routines/resident_routine_image.h"

namespace tarvo {

// The resident routine's RAM map (routines/resident_map.inc).
inline constexpr std::uint16_t kResidentImageAddress = 0x0081;    // the routine's download
inline constexpr std::uint16_t kResidentOverlayAddress = 0x008C;  // where overlays run
inline constexpr std::uint16_t kResidentProgramOverlayAddress = 0x00AC;
inline constexpr std::uint16_t kResidentDataAddress = 0x008C;  // a program block's bytes
inline constexpr int kResidentDataSize = 32;
inline constexpr std::uint16_t kResidentPartAddress = 0x00C2;  // the part that stays

inline constexpr std::uint16_t kResidentEntry = 0x008C;
// The first address of an erase request: the erase overlay erases for no other
// (routines/resident_erase.asm says why).
inline constexpr std::uint16_t kResidentEraseKey = 0xA55A;

// What the overlay space holds. Loading one overwrites whichever was there: they share the RAM
// below the resident part, and the program overlay's data row covers the others' code.
enum class ResidentOverlay { None, Erase, Read, Blank, Crc, Program };

struct OverlayImage {
    std::uint16_t origin;
    std::span<const std::uint8_t> bytes;
};

inline OverlayImage ImageOf(ResidentOverlay overlay) {
    switch (overlay) {
        case ResidentOverlay::Erase:
            return {kResidentOverlayAddress, ResidentEraseOverlay};
        case ResidentOverlay::Read:
            return {kResidentOverlayAddress, ResidentReadOverlay};
        case ResidentOverlay::Blank:
            return {kResidentOverlayAddress, ResidentBlankOverlay};
        case ResidentOverlay::Crc:
            return {kResidentOverlayAddress, ResidentCrcOverlay};
        case ResidentOverlay::Program:
            return {kResidentProgramOverlayAddress, ResidentProgramOverlay};
        case ResidentOverlay::None:
            break;
    }
    return {0, {}};
}

static_assert(kResidentImageAddress + ResidentRoutineImage.size() == 0x00F0,
              "the stack starts at $00F0");
static_assert(kResidentOverlayAddress + ResidentCrcOverlay.size() <= kResidentPartAddress,
              "overlays end below the resident part");
static_assert(kResidentProgramOverlayAddress + ResidentProgramOverlay.size() <=
              kResidentPartAddress);
static_assert(kResidentDataAddress + kResidentDataSize == kResidentProgramOverlayAddress);

}  // namespace tarvo
