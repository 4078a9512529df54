#pragma once
// The chip's RAM at $0080..$00FF as the host's own bytes leave it: what the monitor's WRITE
// and IWRITE put there, then what the resident routine's loads and program blocks put there,
// and the fast line's images and blocks.
// From it the trace's follower tells whether RUN starts the resident routine and which of the
// resident routine's overlays a request runs: the code that answers a request decides how many
// bytes the answer has, so the follower judges by the bytes in RAM, not by what the host meant
// to load last. A byte the host never wrote is unknown and matches nothing.

#include <array>
#include <cstdint>
#include <span>

#include "link/resident_images.h"

namespace tarvo {

// The overlays whose answers the follower knows.
enum class OverlayInRam { Unknown, Erase, Read, Blank, Crc };

// The fast line's images (routines/fast_line.md), at any of their speeds: the server of
// program blocks, whose answers are single bytes, and the page reader, whose answers carry a
// page of flash.
enum class FastImageInRam { None, Blocks, Pages };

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
    // Which fast image's start-up code a request with command $00 runs: the one whose part up
    // to $00C2 (what the resident routine's load puts there) lies at $008C on.
    FastImageInRam fastImageToStart() const;
    // Which fast image lies whole at $008C..$00EF once its start-up code has taken the rest.
    FastImageInRam fastImageInPlace() const;
    // Whether $008C on holds the fast line's way back, which RUN starts from the monitor.
    bool holdsFastLineReturn() const;
    // Whether $00C2..$00EF holds the resident part, as the way back puts it there.
    bool holdsResidentPart() const;

private:
    static constexpr std::uint16_t kFirst = 0x0080;

    template <std::size_t N>
    bool holds(std::uint16_t address, const std::array<std::uint8_t, N>& bytes) const;
    bool holds(std::uint16_t address, std::span<const std::uint8_t> bytes) const;
    FastImageInRam fastImage(std::size_t length) const;

    std::array<int, 0x80> bytes_ = Unknown();  // -1 where the host wrote nothing

    static std::array<int, 0x80> Unknown() {
        std::array<int, 0x80> bytes;
        bytes.fill(-1);
        return bytes;
    }
};

}  // namespace tarvo
