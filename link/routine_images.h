#pragma once
// The three RAM routines, as 68HC08 machine code. Each image is written to RAM from $0081 on
// (after a $00 at $0080); its first 43 bytes are $00 and fill the routines' parameter and data
// area up to $00AB, and the code starts at $00AC.

#include <array>
#include <cstdint>

#include "routines/erase_routine_image.h"
#include "routines/hc908_monitor.h"
#include "routines/program_routine_image.h"
#include "routines/read_routine_image.h"

namespace tarvo {

// As routines/hc908_monitor.inc defines them for the listings.
inline constexpr std::uint16_t kRoutineLoadAddress = hc908_monitor::kRequest;  // the WRITE
inline constexpr std::uint16_t kRoutineEntry = hc908_monitor::kRoutineEntry;

// The images are assembled at build time from the listings in routines/ (erase_routine.asm,
// read_routine.asm, program_routine.asm), which say what each byte does:
// - EraseRoutineImage, mass erase: waits for $02, erases, answers $06.
// - ReadRoutineImage, the range reader (blank check, verify, read): takes $00, the first and
//   the last address; sends the range and its 8-bit sum.
// - ProgramRoutineImage, the block programmer: takes the count N, the first and last address
//   and N data bytes (into $8C.., at most 32); programs them and answers $06.

// The program routine's data array runs from $008C up to its own code at $00AC.
inline constexpr int kProgramRoutineDataBytes = kRoutineEntry - hc908_monitor::kData;

// Commands that load an image: the WRITE of $0080 and one IWRITE per image byte. Each loading
// operation sets its gauge maximum to this number.
template <std::size_t N>
constexpr int LoadCommandCount(const std::array<std::uint8_t, N>&) {
    return static_cast<int>(N) + 1;
}

static_assert(kRoutineLoadAddress + EraseRoutineImage.size() == 0x00CB);
static_assert(kRoutineLoadAddress + ReadRoutineImage.size() == 0x00C9);
static_assert(kRoutineLoadAddress + ProgramRoutineImage.size() == 0x00DC);
static_assert(kProgramRoutineDataBytes == 32);

}  // namespace tarvo
