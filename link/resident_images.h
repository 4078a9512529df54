#pragma once
// The resident routine and its overlays, as 68HC08 machine code assembled at build time from
// routines/resident_*.asm (the RAM map is in routines/resident_map.inc). The routine is loaded
// like the three others, from $0081 after a $00 at $0080, but starts at its start-up code at
// $008C; it then serves requests until the power goes off. An overlay is loaded through the
// routine's own load request, to the place it was linked for.

#include <cstdint>
#include <span>

#include "routines/hc908_monitor.h"
#include "routines/resident_blank_image.h"
#include "routines/resident_crc_image.h"
#include "routines/resident_erase_image.h"
#include "routines/resident_map.h"
#include "routines/resident_program_image.h"
#include "routines/resident_read_image.h"
#include "routines/resident_routine_image.h"

namespace tarvo {

// The resident routine's RAM map, as routines/resident_map.inc defines it for the listings.
inline constexpr std::uint16_t kResidentImageAddress = hc908_monitor::kRoutineImage;  // download
inline constexpr std::uint16_t kResidentOverlayAddress = resident_map::kOverlay;  // overlays run
inline constexpr std::uint16_t kResidentProgramOverlayAddress = resident_map::kProgramOverlay;
inline constexpr std::uint16_t kResidentDataAddress = resident_map::kData;  // a block's bytes
inline constexpr int kResidentDataSize = resident_map::kProgramOverlay - resident_map::kData;
inline constexpr std::uint16_t kResidentPartAddress = resident_map::kResident;  // what stays

// The start-up code runs where the overlays will.
inline constexpr std::uint16_t kResidentEntry = resident_map::kOverlay;
// The first address of an erase request: the erase overlay erases for no other
// (routines/resident_erase.asm says why).
inline constexpr std::uint16_t kResidentEraseKey = resident_map::kEraseKey;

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

static_assert(kResidentImageAddress + ResidentRoutineImage.size() == resident_map::kStackBottom,
              "the stack starts at $00F0");
static_assert(kResidentOverlayAddress + ResidentCrcOverlay.size() <= kResidentPartAddress,
              "overlays end below the resident part");
static_assert(kResidentProgramOverlayAddress + ResidentProgramOverlay.size() <=
              kResidentPartAddress);
static_assert(kResidentDataSize == 32, "one flash row");

}  // namespace tarvo
