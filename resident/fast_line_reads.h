#pragma once
// A Read in a job on the resident routine, over the fast line's page reader
// (link/fast_page_read.h): the operation's blocks are served from whole pages of 256 bytes, each
// read once at the fast speed with its check (~P and the sum) and kept only for the addresses asked
// for, so the buffer and the gauge's steps are those of a read at 9600.
//
// The speed: the one the reads kept before in this job, else the one the program blocks kept
// (FastLineBlocks), else the operator's choice (ResidentLineSpeedFor: auto tries 57600, 38400,
// 19200). Each switch's first page is its handshake. A page that does not come right is read
// once more; a second failure of a switch's first page tries the next speed, then keeps 9600
// (the resident routine's read overlay, as today). A second failure of a later page steps down
// the same way with auto, and with a speed the operator chose ends the read as a failed range
// read ends it. -v says which speed was kept and what was read again.
//
// The page's 8-bit sum misses two errors in the same bit, and a chip clock the speed does not
// hold makes them (at 19,200 a clock 6 % slow sets bit 7 of many bytes alike): at the walk's
// end (finish) the resident routine's CRC overlay proves, at 9600, every range that came as
// pages against the CRC-32 of the bytes taken. A CRC that differs keeps 9600 for the reads and
// reads those ranges again there, so only bytes the chip's CRC agrees with end a read that
// succeeds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/fast_page_read.h"
#include "link/range_request.h"
#include "operations/routine_host.h"

namespace tarvo {

struct Session;
class FastLineBlocks;

class FastLineReads {
public:
    // `count` (1..256) bytes from `first` on, each handed to `judge` in order and stepping the
    // gauge once taken, as RequestRange does; the answer is RequestRange's.
    RangeReply read(Session& session, const FastLineBlocks& blocks, std::uint16_t first, int count,
                    const ByteJudge& judge);
    // The ranges read as pages since the walk began, each proved by the chip's CRC, then read
    // again at 9600 if one differs. Passed when there were none.
    RangeCheck finish(Session& session);
    // A new operation: the page held was read before it, and the flash may have changed.
    void forget() {
        heldPage_.reset();
        taken_.clear();
    }

private:
    // The speed the reads keep, decided at the job's first page.
    std::optional<unsigned> kept_;
    std::optional<std::uint8_t> heldPage_;
    std::array<std::uint8_t, kFastPageBytes> held_{};
    // Holds `page` when `reply` came right; false, holding nothing new, when it did not.
    bool hold(const FastPageReply& reply, std::uint8_t page);
    // The contiguous ranges handed to the judge from pages, and the judge, for finish.
    struct Taken {
        std::uint16_t first = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Taken> taken_;
    ByteJudge judge_;

    void take(std::uint16_t address, std::uint8_t value);
    // Whether the chip's CRC of each range taken is that of its bytes; `why` names the first
    // that is not.
    Exchange proveTaken(Session& session, bool& same, std::string& why);

    // How a page was fetched: held, the rest to go at 9600, or the read's end.
    enum class Fetch { Held, AtNinetySixHundred, Failed };
    Fetch fetch(Session& session, const FastLineBlocks& blocks, std::uint8_t page,
                RangeReply& failure);
    // The switches to each speed of `tries` in turn, each proved by `page`; none passing keeps
    // 9600. `why` holds what failed before, for -v.
    Fetch switchAndFetch(Session& session, const std::vector<unsigned>& tries, std::uint8_t page,
                         std::string why, RangeReply& failure);
    // The page, read once more when it does not come right.
    FastPageReply readTwice(Session& session, std::uint8_t page);
    std::vector<unsigned> triesFrom(Session& session, const FastLineBlocks& blocks) const;
};

}  // namespace tarvo
