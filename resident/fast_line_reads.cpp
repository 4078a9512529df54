/*
 * Serves range reads out of whole pages fetched over the fast line and leaves the final proof of
 * those bytes to the end of the walk. read() goes address by address and calls fetch() when the
 * address leaves the held page; fetch() reads at the line's present speed or has switchAndFetch()
 * find one. Accepted page bytes gather in taken_, which finish() checks against the chip's CRC.
 * kept_ carries the speed decision from call to call. A walk counts as good only after finish(),
 * and forget() belongs before a new operation's first read.
 */
#include "resident/fast_line_reads.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "image/crc32_xfer.h"
#include "image/hex_text.h"
#include "link/fast_line.h"
#include "link/resident_requests.h"
#include "operations/session.h"
#include "resident/fast_line_blocks.h"
#include "resident/on_chip_checks.h"
#include "resident/resident_line_speed.h"
#include "resident/resident_opening.h"
#include "resident/sent_again.h"

namespace tarvo {
namespace {

std::string PageText(std::uint8_t page) {
    char text[24];
    std::snprintf(text, sizeof text, "page $%02X00..$%02XFF", page, page);
    return text;
}

std::string Joined(const std::string& before, const std::string& more) {
    return before.empty() ? more : before + "; " + more;
}

// An overlay loaded after the way back. Its code is no byte read, so it leaves the gauge
// where it is: the gauge moves by the bytes read only, as at 9600.
Exchange LoadOverlayAgain(Session& session, ResidentOverlay overlay) {
    // The hook becomes a function that does nothing, not an empty one, since calling an empty
    // std::function throws.
    std::function<void()> step = std::exchange(session.hooks.stepProgress, [] {});
    const Exchange result = LoadOnResident(session, overlay);
    session.hooks.stepProgress = std::move(step);
    return result;
}

Exchange LoadReadOverlayAgain(Session& session) {
    return LoadOverlayAgain(session, ResidentOverlay::Read);
}

// A page whose byte did not come, or the operator's stop: the read ends there, as a range
// read whose byte is missing ends.
bool EndsTheRead(const Session& session, const FastPageReply& reply) {
    return reply.echo == Exchange::NoByte || session.state.UserAborted;
}

}  // namespace

RangeReply FastLineReads::read(Session& session, const FastLineBlocks& blocks, std::uint16_t first,
                               int count, const ByteJudge& judge) {
    for (int i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(first + i);
        const auto page = static_cast<std::uint8_t>(address >> 8);
        // An unset heldPage_ equals no page number, so the first byte after forget() fetches. A
        // read of 32 bytes from $80F0 takes 16 from page $80 and fetches page $81 at i = 16.
        if (heldPage_ != page) {
            RangeReply failure;
            switch (fetch(session, blocks, page, failure)) {
                case Fetch::Held:
                    break;
                case Fetch::Failed:
                    return failure;
                case Fetch::AtNinetySixHundred:
                    if (Exchange result = LoadReadOverlayAgain(session); result != Exchange::Ok) {
                        return {result, std::nullopt, true};
                    }
                    // One request takes all that is left, 16 bytes from $8100 in a read of 32 from
                    // $80F0 whose second page was refused. These bytes do not enter taken_, so
                    // finish() does not prove them.
                    return ReadRangeOnResident(session, address, count - i, judge);
            }
        }
        const std::uint8_t value = held_[address & 0xFF];
        if (!judge(address, value)) {
            return {Exchange::Ok, address, true};
        }
        // finish() may call the judge after this read has returned, so what it refers to must live
        // until then. Only the latest judge is kept, and it gets every range read again.
        judge_ = judge;
        take(address, value);
        session.hooks.stepProgress();
    }
    return {};
}

RangeCheck FastLineReads::finish(Session& session) {
    if (taken_.empty()) {
        return {};
    }
    bool same = false;
    std::string why;
    if (Exchange result = proveTaken(session, same, why); result != Exchange::Ok) {
        return {result, std::nullopt, true, 0};
    }
    const std::vector<Taken> taken = std::move(taken_);
    taken_.clear();
    if (same) {
        return {};
    }
    session.panel.detail("Line speed: 9600 baud kept for the reads (" + why +
                         "; read again at 9600 baud)");
    // With 9600 kept, triesFrom() drops the faster speeds, so later pages of the job are not tried
    // on the fast line.
    kept_ = kMonitorBaud;
    if (Exchange result = LoadReadOverlayAgain(session); result != Exchange::Ok) {
        return {result, std::nullopt, true, 0};
    }
    for (const Taken& range : taken) {
        // A range may hold 4096 bytes but goes in requests of 256 at most: 600 bytes go as 256,
        // 256 and 88.
        for (std::size_t done = 0; done < range.bytes.size(); done += kFastPageBytes) {
            const auto first = static_cast<std::uint16_t>(range.first + done);
            const auto count =
                static_cast<int>(std::min(kFastPageBytes, range.bytes.size() - done));
            const RangeReply reply = ReadRangeOnResident(session, first, count, judge_);
            if (!reply.complete()) {
                return {reply.exchange, reply.rejected, reply.checksumMatches,
                        static_cast<std::uint16_t>(first + count)};
            }
        }
    }
    return {};
}

void FastLineReads::take(std::uint16_t address, std::uint8_t value) {
    // The sum is not cut to 16 bits: a range ending at $FFFF gives $10000, which no address
    // equals, so address 0 opens a new range and none wraps. The size limit fits each range into
    // one chip request: 5000 bytes in a row become 4096 and 904.
    if (taken_.empty() || taken_.back().first + taken_.back().bytes.size() != address ||
        taken_.back().bytes.size() == kMostBytesPerChipRequest) {
        taken_.push_back({address, {}});
    }
    taken_.back().bytes.push_back(value);
}

Exchange FastLineReads::proveTaken(Session& session, bool& same, std::string& why) {
    const unsigned baud = LineBaud(session);
    // The CRC overlay is served by the resident routine at 9600, so the fast line has to be left
    // before it is loaded.
    if (baud != kMonitorBaud) {
        if (Exchange result = ReturnFromFastLine(session); result != Exchange::Ok) {
            return result;
        }
    }
    if (Exchange result = LoadOverlayAgain(session, ResidentOverlay::Crc); result != Exchange::Ok) {
        return result;
    }
    same = true;
    for (const Taken& range : taken_) {
        const auto last = static_cast<std::uint16_t>(range.first + range.bytes.size() - 1);
        std::uint32_t crc = 0;
        if (Exchange result = CrcOnResident(session, range.first, last, crc);
            result != Exchange::Ok) {
            return result;
        }
        // One differing range is enough, because finish() then reads all of them again. It is no
        // failed exchange, so Ok goes back and `same` carries the verdict.
        if (crc != Crc32Xfer(range.bytes)) {
            same = false;
            why =
                "the chip's CRC of " +
                AddressRangeText(range.first,
                                 static_cast<std::uint16_t>(range.first + range.bytes.size() - 1)) +
                " is not that of the pages read";
            return Exchange::Ok;
        }
    }
    return Exchange::Ok;
}

bool FastLineReads::hold(const FastPageReply& reply, std::uint8_t page) {
    if (!reply.right()) {
        return false;
    }
    // Bytes and page number change together, so a set heldPage_ means that held_ is that whole
    // page, come right.
    held_ = reply.bytes;
    heldPage_ = page;
    return true;
}

FastLineReads::Fetch FastLineReads::fetch(Session& session, const FastLineBlocks& blocks,
                                          std::uint8_t page, RangeReply& failure) {
    heldPage_.reset();
    const unsigned baud = LineBaud(session);
    if (baud == kMonitorBaud) {
        return switchAndFetch(session, triesFrom(session, blocks), page, {}, failure);
    }
    const FastPageReply reply = readTwice(session, page);
    if (hold(reply, page)) {
        return Fetch::Held;
    }
    if (EndsTheRead(session, reply)) {
        // The operator's stop is reported as a missing byte too, whatever the page's own reply
        // said.
        failure.exchange = Exchange::NoByte;
        return Fetch::Failed;
    }
    if (!session.lineSpeed.automatic) {
        // The speed proved itself on its first page; the operator chose it, and the read
        // fails as a range read at 9600 fails: a byte missing, or a wrong sum.
        session.panel.detail("Read " + PageText(page) + " at " + std::to_string(baud) +
                             " baud: " + reply.why + ", the read ends: twice without its check");
        if (reply.missing) {
            failure.exchange = Exchange::NoByte;
        } else {
            failure.checksumMatches = false;
        }
        return Fetch::Failed;
    }
    if (Exchange result = ReturnFromFastLine(session); result != Exchange::Ok) {
        failure.exchange = result;
        return Fetch::Failed;
    }
    std::vector<unsigned> lower = triesFrom(session, blocks);
    // triesFrom() removes only speeds above the kept one, so the speed that just failed has to be
    // taken out here. With auto at 38400 this leaves 19200; at 19200 it leaves nothing, and 9600
    // is kept.
    std::erase_if(lower, [baud](unsigned b) { return b >= baud; });
    return switchAndFetch(session, lower, page,
                          std::to_string(baud) + " baud: " + PageText(page) + ": " + reply.why,
                          failure);
}

FastLineReads::Fetch FastLineReads::switchAndFetch(Session& session,
                                                   const std::vector<unsigned>& tries,
                                                   std::uint8_t page, std::string why,
                                                   RangeReply& failure) {
    for (unsigned baud : tries) {
        const FastLineSwitch result = SwitchToFastReader(session, baud);
        if (result.exchange != Exchange::Ok) {
            failure.exchange = result.exchange;
            return Fetch::Failed;
        }
        if (!result.switched) {
            why = Joined(why, std::to_string(baud) + " baud: " + result.why);
            continue;
        }
        const FastPageReply reply = readTwice(session, page);
        if (hold(reply, page)) {
            // After finish() has brought the line back to 9600, the next page switches to the same
            // speed again, which is not reported twice.
            if (kept_ != baud) {
                session.panel.detail("Line speed: " + std::to_string(baud) +
                                     " baud kept for the reads (" +
                                     Joined(why, "its first page passed") + ")");
            }
            kept_ = baud;
            return Fetch::Held;
        }
        if (EndsTheRead(session, reply)) {
            failure.exchange = Exchange::NoByte;
            return Fetch::Failed;
        }
        why = Joined(why, std::to_string(baud) + " baud: " + PageText(page) + ": " + reply.why);
        // The next speed is switched to from the resident routine, so the way back comes before
        // another try, and before the fall to 9600.
        if (Exchange back = ReturnFromFastLine(session); back != Exchange::Ok) {
            failure.exchange = back;
            return Fetch::Failed;
        }
    }
    // Once 9600 is kept, later reads come here with no speed to try and no reason to tell, and
    // nothing is reported.
    if (!why.empty()) {
        session.panel.detail("Line speed: 9600 baud kept for the reads (" + why + ")");
    }
    kept_ = kMonitorBaud;
    return Fetch::AtNinetySixHundred;
}

FastPageReply FastLineReads::readTwice(Session& session, std::uint8_t page) {
    FastPageReply reply = ReadFastPage(session, page);
    if (reply.right() || reply.echo == Exchange::NoByte || session.state.UserAborted) {
        return reply;
    }
    session.panel.detail("Read " + PageText(page) + " at " + std::to_string(LineBaud(session)) +
                         " baud: " + reply.why + ", read again");
    return ReadFastPage(session, page);
}

std::vector<unsigned> FastLineReads::triesFrom(Session& session,
                                               const FastLineBlocks& blocks) const {
    std::vector<unsigned> tries = ResidentLineSpeedFor(session.lineSpeed).tries;
    // The reads' own decision outranks that of the program blocks. Slower speeds stay as
    // fallbacks: with 38400 kept, 57600, 38400 and 19200 shrink to the last two.
    if (const std::optional<unsigned> from = kept_ ? kept_ : blocks.kept()) {
        std::erase_if(tries, [from](unsigned baud) { return baud > *from; });
    }
    return tries;
}

}  // namespace tarvo
