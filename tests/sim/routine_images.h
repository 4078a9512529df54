#pragma once
// The three RAM routines exactly as the host program downloads them: bytes for $0081 onward,
// entry at $00AC. They come from the routines' assembly listings (routines/), not from the
// host's link library, so the simulator's tests stand on the same bytes without leaning on it.

#include <cstdint>
#include <vector>

#include "routines/erase_routine_image.h"
#include "routines/program_routine_image.h"
#include "routines/read_routine_image.h"

namespace simtest {

inline const std::vector<std::uint8_t> kEraseImage(tarvo::EraseRoutineImage.begin(),
                                                   tarvo::EraseRoutineImage.end());
inline const std::vector<std::uint8_t> kReadImage(tarvo::ReadRoutineImage.begin(),
                                                  tarvo::ReadRoutineImage.end());
inline const std::vector<std::uint8_t> kProgramImage(tarvo::ProgramRoutineImage.begin(),
                                                     tarvo::ProgramRoutineImage.end());

}  // namespace simtest
