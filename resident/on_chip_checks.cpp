/*
 * Has the chip scan a range or compute its CRC, and reads bytes back only to find where a
 * difference lies. Each step names the overlay it needs before its request, because a compare
 * moves between the CRC and read overlays. CompareOnChip() goes from one CRC of the whole range to
 * CRCs of smaller and smaller parts, and ReadAndCompare() settles the last block. A failed
 * exchange ends either check at once.
 */
#include "resident/on_chip_checks.h"

#include "image/crc32_xfer.h"
#include "link/range_request.h"
#include "link/resident_requests.h"
#include "operations/gauge.h"
#include "resident/resident_opening.h"
#include "resident/sent_again.h"

namespace tarvo {
namespace {

// What the narrowing ends with: one routine row, as the block operations use.
constexpr int kNarrowedBlockBytes = 32;

void MoveGauge(Session& session, int steps) {
    const GaugeState& gauge = session.gauge;
    SetGauge(session, gauge.minimum, gauge.maximum, gauge.position + steps);
}

std::uint16_t LastOf(std::uint16_t first, std::size_t count) {
    // The last address is inclusive, so `count` must be at least 1; 64 bytes from $FFC0 end at
    // $FFFF.
    return static_cast<std::uint16_t>(first + count - 1);
}

ChipCheck Failed(Exchange exchange) {
    ChipCheck check;
    check.exchange = exchange;
    return check;
}

Exchange UseOverlay(Session& session, ResidentOverlay overlay) {
    return LoadOnResident(session, overlay);
}

// Whether the chip's CRC of first.. equals the host's of `expected`.
Exchange SameCrc(Session& session, std::uint16_t first, std::span<const std::uint8_t> expected,
                 bool& same) {
    if (Exchange result = UseOverlay(session, ResidentOverlay::Crc); result != Exchange::Ok) {
        return result;
    }
    std::uint32_t crc = 0;
    const Exchange result = CrcOnResident(session, first, LastOf(first, expected.size()), crc);
    // A failed request never counts as equal, but callers still test the exchange first, since a
    // failed load leaves `same` untouched.
    same = result == Exchange::Ok && crc == Crc32Xfer(expected);
    return result;
}

// first.. read in blocks and compared byte by byte, up to the first byte that differs.
ChipCheck ReadAndCompare(Session& session, std::uint16_t first,
                         std::span<const std::uint8_t> expected) {
    ChipCheck check;
    check.exchange = UseOverlay(session, ResidentOverlay::Read);
    if (check.exchange != Exchange::Ok) {
        return check;
    }
    const auto matches = [&](std::uint16_t address, std::uint8_t value) {
        return value == expected[static_cast<std::uint16_t>(address - first)];
    };
    for (std::size_t done = 0; done < expected.size(); done += kNarrowedBlockBytes) {
        const auto start = static_cast<std::uint16_t>(first + done);
        const auto count =
            static_cast<int>(std::min<std::size_t>(kNarrowedBlockBytes, expected.size() - done));
        const RangeReply reply = ReadRangeOnResident(session, start, count, matches);
        check.exchange = reply.exchange;
        check.firstFailing = reply.rejected;
        check.checksumMatches = reply.checksumMatches;
        // The address just past this block goes along with its sum's result; after a block ending
        // at $FFFF it is 0.
        check.sumPast = static_cast<std::uint16_t>(start + count);
        if (!reply.complete()) {
            return check;
        }
    }
    return check;
}

}  // namespace

ChipCheck BlankCheckOnChip(Session& session, std::uint16_t first, std::uint16_t last) {
    ChipCheck check;
    check.exchange = UseOverlay(session, ResidentOverlay::Blank);
    std::uint16_t address = 0;
    if (check.exchange == Exchange::Ok) {
        check.exchange = ScanOnResident(session, first, last, address);
    }
    if (check.exchange != Exchange::Ok) {
        return check;
    }
    // A blank range answers with the address after its last byte. The cast makes that hold at the
    // top of memory too: for `last` = $FFFF both sides are 0.
    if (address == static_cast<std::uint16_t>(last + 1)) {
        MoveGauge(session, static_cast<std::uint16_t>(last - first) + 1);
    } else {
        check.firstFailing = address;
    }
    return check;
}

ChipCheck CompareOnChip(Session& session, std::uint16_t first,
                        std::span<const std::uint8_t> expected) {
    bool same = false;
    if (Exchange result = SameCrc(session, first, expected, same); result != Exchange::Ok) {
        return Failed(result);
    }
    if (same) {
        MoveGauge(session, static_cast<int>(expected.size()));
        return {};
    }
    // The first differing byte lies in the left half unless that half's CRC is the host's.
    std::uint16_t start = first;
    std::span<const std::uint8_t> part = expected;
    // The right half needs no CRC: when the left one is equal, the difference lies in the right.
    // With 4096 bytes from $8000 and the first difference at $8450, $8000..$83FF and later
    // $8400..$843F prove equal, and the loop ends with the 32 bytes from $8440.
    while (part.size() > kNarrowedBlockBytes) {
        const std::span<const std::uint8_t> left = part.first(part.size() / 2);
        if (Exchange result = SameCrc(session, start, left, same); result != Exchange::Ok) {
            return Failed(result);
        }
        if (same) {
            MoveGauge(session, static_cast<int>(left.size()));
            start = static_cast<std::uint16_t>(start + left.size());
            part = part.subspan(left.size());
        } else {
            part = left;
        }
    }
    ChipCheck check = ReadAndCompare(session, start, part);
    // A failed exchange, a differing byte or a wrong sum is an answer in itself and goes back as
    // it is.
    if (check.exchange != Exchange::Ok || check.firstFailing || !check.checksumMatches) {
        return check;
    }
    // Every byte of the block matched: a CRC the line changed led here. The bytes decide.
    return ReadAndCompare(session, first, expected);
}

}  // namespace tarvo
