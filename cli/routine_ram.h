#pragma once
// The chip's RAM at $0080..$00FF as the host's own bytes leave it: what the monitor's WRITE
// and IWRITE put there, then what the resident routine's loads and program blocks put there.
// From it the trace's follower tells whether RUN starts the resident routine and which of the
// resident routine's overlays a request runs: the code that answers a request decides how many
// bytes the answer has, so the follower judges by the bytes in RAM, not by what the host meant
// to load last. A byte the host never wrote is unknown and matches nothing.

#include <array>
#include <cstdint>

namespace tarvo {

// The resident routine's RAM map (routines/resident_map.inc).
inline constexpr std::uint16_t kResidentOverlayAddress = 0x008C;  // where overlays run
inline constexpr std::uint16_t kResidentPartAddress = 0x00C2;     // the part that stays
inline constexpr std::uint16_t kResidentProgramOverlayAddress = 0x00AC;
inline constexpr std::uint16_t kResidentDataAddress = 0x008C;  // a program block's bytes
inline constexpr int kResidentDataSize = 32;
inline constexpr std::uint16_t kResidentImageAddress = 0x0081;

// The overlays whose answers the follower knows.
enum class OverlayInRam { Unknown, Erase, Read, Blank, Crc };

class RoutineRam {
public:
    // A write outside $0080..$00FF changes nothing here.
    void write(std::uint16_t address, std::uint8_t value);
    // Whether $0081 onward holds the whole resident routine as built.
    bool holdsResidentRoutine() const;
    // What a request with command $00 runs: the overlay whose every byte lies at $008C on.
    OverlayInRam overlayToRun() const;
    // Whether a request with a block count finds the program overlay in place.
    bool holdsProgramOverlay() const;

private:
    static constexpr std::uint16_t kFirst = 0x0080;

    template <std::size_t N>
    bool holds(std::uint16_t address, const std::array<std::uint8_t, N>& bytes) const;

    std::array<int, 0x80> bytes_ = Unknown();  // -1 where the host wrote nothing

    static std::array<int, 0x80> Unknown() {
        std::array<int, 0x80> bytes;
        bytes.fill(-1);
        return bytes;
    }
};

}  // namespace tarvo
