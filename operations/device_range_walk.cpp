#include "operations/device_range_walk.h"

#include <algorithm>
#include <utility>

#include "image/hex_text.h"
#include "operations/device_ranges.h"
#include "operations/on_chip_checks.h"
#include "operations/run_end.h"

namespace tarvo {
namespace {

// Each device range in pieces one chip request covers, handed to `check` in ascending order.
template <typename Check>
std::optional<RunResult> EachPieceOnChip(Session& session, const RejectedByte& rejected,
                                         Check check) {
    const CurrentDevice& device = session.state.device;
    for (auto [first, last] : {std::pair{device.FlashStart, device.FlashEnd},
                               std::pair{device.VectorStart, device.VectorEnd}}) {
        for (unsigned start = first; start <= last; start += kMostBytesPerChipRequest) {
            const unsigned end = std::min<unsigned>(last, start + kMostBytesPerChipRequest - 1);
            const ChipCheck result =
                check(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end));
            if (result.exchange != Exchange::Ok) {
                return EndWithExchangeFailure(session, result.exchange);
            }
            if (result.firstFailing) {
                return EndWithMessage(session, rejected.text + HexWordToStr4(*result.firstFailing),
                                      rejected.result);
            }
            if (!result.checksumMatches) {
                return EndWithExchangeFailure(session, Exchange::WrongByte);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<RunResult> WalkDeviceRanges(Session& session, const ByteJudge& judge,
                                          const std::optional<RejectedByte>& rejected) {
    for (const DeviceBlock& block : DeviceBlocks(session.state.device)) {
        const RangeReply reply = RequestRange(session, block.start, block.size, judge);
        if (reply.exchange != Exchange::Ok) {
            return EndWithExchangeFailure(session, reply.exchange);
        }
        if (reply.rejected && rejected) {
            return EndWithMessage(session, rejected->text + HexWordToStr4(*reply.rejected),
                                  rejected->result);
        }
        if (!reply.checksumMatches) {
            return EndWithExchangeFailure(session, Exchange::WrongByte);
        }
    }
    return std::nullopt;
}

std::optional<RunResult> ScanDeviceRangesOnChip(Session& session, const RejectedByte& rejected) {
    return EachPieceOnChip(session, rejected, [&](std::uint16_t first, std::uint16_t last) {
        return BlankCheckOnChip(session, first, last);
    });
}

std::optional<RunResult> CompareDeviceRangesOnChip(Session& session, const RejectedByte& rejected) {
    const auto& bytes = session.state.image.bytes();
    return EachPieceOnChip(session, rejected, [&](std::uint16_t first, std::uint16_t last) {
        return CompareOnChip(session, first,
                             std::span<const std::uint8_t>(
                                 bytes.data() + first, static_cast<std::size_t>(last - first) + 1));
    });
}

}  // namespace tarvo
