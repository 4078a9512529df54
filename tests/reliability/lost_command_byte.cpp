#include "tests/reliability/lost_command_byte.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/byte_link.h"
#include "link/line_timing.h"
#include "link/resident_images.h"
#include "sim/types.h"

namespace tarvo::reliability {
namespace {

using resident_map::kEraseKey;
using resident_map::kLoadCommand;
using resident_map::kProgramOverlay;
using resident_map::kRequestSize;
using resident_map::kResident;

// The resident routine needs up to 65 bus cycles from a byte's arrival to its next call of
// GETBYTE (link/line_timing.h). A block count with no program overlay loaded costs it more: the
// chip runs the image's zeros from PROGRAM_OVERLAY up to the resident part, each three of them
// a BRSET0 of 5 cycles whose branch goes nowhere, the last one (with the resident part's first
// two bytes for operands) falling through to the request loop.
constexpr std::uint64_t kRequestLoopCycles = 65;
constexpr std::uint64_t kZerosCycles = 5 * ((kResident - kProgramOverlay + 2) / 3);

// The CRC overlay's bus cycles for a byte, on average (routines/resident_crc.asm).
constexpr std::uint64_t kCrcCyclesPerByte = 201;

std::uint16_t CommandWord(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}

// The resident routine's request loop, as the chip runs it over `bytes` (what the host sends
// from the lost byte's successor to its wait for the answer), with `inPlace` in the overlay
// space. The host sends nothing more before an answer, so a request still short of its bytes
// waits for ever; and any answer before the host's last byte lands on a byte it is sending, or
// in place of that byte's echo.
class RequestLoop {
public:
    RequestLoop(const std::vector<std::uint8_t>& bytes, ResidentOverlay inPlace, bool bursts,
                Operation operation)
        : bytes_(bytes), inPlace_(inPlace), bursts_(bursts), operation_(operation) {}

    Outcome::Kind run() {
        for (;;) {
            if (bytes_.size() - next_ < kRequestSize) {
                return Outcome::NoResponse;
            }
            const std::uint8_t* request = &bytes_[next_];
            next_ += kRequestSize;
            const std::uint8_t command = request[0];
            if (command & kLoadCommand) {
                return load(command & ~kLoadCommand, request[2]);
            }
            if (command != 0) {
                if (!zerosAtProgramOverlay()) {
                    return unknown("a block for a program overlay in place");
                }
                // Back at the request loop late: a byte per echo leaves 35 us of idle line
                // before the next byte, which the chip then misses; a burst's second stop bit
                // leaves 104 us.
                const sim::Time late = sim::CyclesToTime(kRequestLoopCycles + kZerosCycles);
                if (late > (bursts_ ? kBitTime : kIdleBeforeResidentByte)) {
                    ++next_;
                }
                continue;
            }
            const std::uint16_t first = CommandWord(request[1], request[2]);
            const std::uint16_t last = CommandWord(request[3], request[4]);
            switch (inPlace_) {
                case ResidentOverlay::None:
                    // The start-up code: it goes back to the request loop.
                    continue;
                case ResidentOverlay::Erase:
                    if (first == kEraseKey) {
                        return unknown("an erase");
                    }
                    continue;  // refused: back to the request loop
                case ResidentOverlay::Read:
                case ResidentOverlay::Blank:
                    // The range's first byte at once, or the first address not erased:
                    // $8C00 is no memory, and reads $00.
                    return Outcome::CommunicationError;
                case ResidentOverlay::Crc: {
                    const std::uint32_t size = static_cast<std::uint16_t>(last - first) + 1u;
                    const sim::Time work = sim::CyclesToTime(size * kCrcCyclesPerByte);
                    if (work < std::chrono::milliseconds(kByteTimeoutMs)) {
                        return unknown("a CRC answered in time");
                    }
                    return Outcome::NoResponse;  // the host's wait for its $06 ends first
                }
                case ResidentOverlay::Program:
                    return dataRowRun();
            }
        }
    }

private:
    // A load of `count` bytes to page zero from X on: refused, silently, at the first that
    // would land on the resident part or above (a count of 0 is 256); else answered $06.
    Outcome::Kind load(unsigned count, std::uint8_t x) {
        if (count == 0 || x + count > kResident) {
            return Outcome::NoResponse;
        }
        next_ += count;
        if (next_ >= bytes_.size()) {
            return unknown("a load answered when the host waits");
        }
        return Outcome::CommunicationError;
    }

    // The program overlay's space still holds the zeros the routine's image put there: only
    // the overlays that reach it overwrite them.
    bool zerosAtProgramOverlay() const {
        return inPlace_ == ResidentOverlay::None || inPlace_ == ResidentOverlay::Erase ||
               inPlace_ == ResidentOverlay::Read || inPlace_ == ResidentOverlay::Blank;
    }

    // With the program overlay loaded, OVERLAY is its data row, the last block's bytes, which
    // the chip then runs as code. The sweeps' file ends with the reset vector, $EC $00: a JMP
    // to H:X, still $0085, into the request's RAM, from where the chip never finds its way
    // back to the request loop. The buffer's last row sends a byte at once.
    Outcome::Kind dataRowRun() const {
        if (operation_ == Operation::ProgramFile) {
            return Outcome::NoResponse;
        }
        if (operation_ == Operation::ProgramBuffer) {
            return Outcome::CommunicationError;
        }
        return unknown("a data row of another operation run");
    }

    Outcome::Kind unknown(const char* what) const {
        ADD_FAILURE() << "a lost command byte leads to " << what << ", which no prediction covers";
        return Outcome::Success;
    }

    const std::vector<std::uint8_t>& bytes_;
    ResidentOverlay inPlace_;
    bool bursts_;
    Operation operation_;
    std::size_t next_ = 0;
};

}  // namespace

Outcome::Kind LostCommandByte(const Conversation& conversation, std::size_t index,
                              Operation operation) {
    const std::vector<Step>& steps = conversation.steps;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = index + 1;
         i < steps.size() && steps[i].direction == sim::Direction::HostToChip; ++i) {
        bytes.push_back(steps[i].value);
    }
    const auto inPlace = conversation.overlayInPlace.find(index);
    if (inPlace == conversation.overlayInPlace.end()) {
        ADD_FAILURE() << "step " << index << " begins no request to the resident routine";
        return Outcome::Success;
    }
    return RequestLoop(bytes, inPlace->second, conversation.bursts, operation).run();
}

}  // namespace tarvo::reliability
