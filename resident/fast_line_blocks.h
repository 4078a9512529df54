#pragma once
// Program blocks over the fast line (link/fast_line.h) in a job on the resident routine. The
// first block of a job switches the line: the operator's choice says which speeds to try
// (ResidentLineSpeedFor), and a failed handshake or probe (a block of one $FF at the first
// block's address, one pass of its row) steps down to the next, then keeps 9600. At the fast
// speed each block goes in halves of a row, and one whose answer is wrong (the server's sum
// said it received the block otherwise than sent and programmed none of it, or the answer
// came changed) is sent once more, one whose answer (or whose last echoes) is missing once
// more at 9600 after the way back, while the row's high-voltage time allows it. With auto, the
// second wrong answer at a speed steps down: the way back, the next slower speed (or 9600) and
// the block sent again there, budget allowing. Every other request goes to the resident routine
// at 9600: leave() takes the way back first.
//
// The row's budget: between two erases a row may be under high voltage 4 ms at most (tHV);
// a pass over N bytes takes at most tNVS 10 us + tNVH 5 us + tPGS 5 us + N x tPROG 40 us
// (the memory characteristics of the HC908 data sheets with this flash; routines/fast_line.md
// names them), so a row's two halves take 1.32 ms and each may be sent once more. The blocks at
// 9600 (a whole row of 32 bytes at most, 1.30 ms a pass) count against the same budget, and one
// whose echo or answer did not come is sent again after a power cycle while it allows.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "link/program_block.h"

namespace tarvo {

struct Session;

// The speed the resident routine's line runs at now: 9600, or the fast line's while its
// server or page reader runs.
unsigned LineBaud(const Session& session);

class FastLineBlocks {
public:
    // One block of the operation (1..32 bytes within one row).
    ProgramReply program(Session& session, std::uint16_t start, std::span<const std::uint8_t> data);
    // Back to the resident routine at 9600 when the server runs; Ok when it already serves.
    Exchange leave(Session& session);
    // The flash was erased: every row's budget is whole again.
    void erased() { rowMicroseconds_.clear(); }
    // The speed the job's program blocks keep, once its first block decided it.
    std::optional<unsigned> kept() const { return kept_; }

private:
    // The speed the job keeps, decided at its first block; nothing before.
    std::optional<unsigned> kept_;
    // The high-voltage time each row has had since the job's latest erase, by row address.
    std::map<std::uint16_t, int> rowMicroseconds_;
    // Wrong answers at the speed the line runs at now.
    int dataErrors_ = 0;

    // The first block of the job, at `start`, decides the speed: each to try in turn.
    Exchange switchLine(Session& session, std::uint16_t start);
    // A block's first send, or the send again of one the fast line did not program (its pass
    // spent already).
    enum class Send { First, Again };
    // Through the program overlay; a first send goes again after a power cycle within the
    // row's budget (sent_again.h).
    ProgramReply programAtNinetySixHundred(Session& session, std::uint16_t start,
                                           std::span<const std::uint8_t> data, Send send);
    // One half row at the fast speed, sent again once when the budget allows.
    ProgramReply programPiece(Session& session, std::uint16_t start,
                              std::span<const std::uint8_t> data);
    // After a wrong answer: with auto and the speed's second one, the block goes again at the
    // next slower speed (true, `reply` says how); otherwise false, and nothing is done.
    bool stepDownAfter(Session& session, const std::string& what, std::uint16_t start,
                       std::span<const std::uint8_t> data, ProgramReply& reply);
    // Counts a pass over `size` bytes of the row of `start`; spendPass only when it keeps the
    // row within tHV (false: not counted, the pass is not to be made).
    void countPass(std::uint16_t start, std::size_t size);
    bool spendPass(std::uint16_t start, std::size_t size);
    bool passFits(std::uint16_t start, std::size_t size);
    int& rowSpent(std::uint16_t start);
};

}  // namespace tarvo
