#include "operations/device_range_walk.h"

#include <functional>

#include "image/hex_text.h"
#include "operations/run_end.h"

namespace tarvo {
namespace {

// A host's check of one block: a blank scan, or a compare with what the block should hold.
using BlockCheck = std::function<RangeCheck(const DeviceBlock& block)>;

std::optional<RunResult> EndOfCheck(Session& session, const RangeCheck& check,
                                    const RejectedByte& rejected) {
    if (check.exchange != Exchange::Ok) {
        return EndWithExchangeFailure(session, check.exchange);
    }
    if (check.firstFailing) {
        return EndWithMessage(session, rejected.text + HexWordToStr4(*check.firstFailing),
                              rejected.result);
    }
    if (!check.checksumMatches) {
        return EndWithExchangeFailure(session, Exchange::WrongByte);
    }
    return std::nullopt;
}

std::optional<RunResult> CheckDeviceBlocks(Session& session, const BlockCheck& check,
                                           const RejectedByte& rejected) {
    for (const DeviceBlock& block : DeviceBlocks(session.state.Device)) {
        if (auto ended = EndOfCheck(session, check(block), rejected)) {
            return ended;
        }
    }
    return EndOfCheck(session, session.host->finishChecks(session), rejected);
}

}  // namespace

std::optional<RunResult> WalkDeviceRanges(Session& session, const ByteJudge& judge,
                                          const std::optional<RejectedByte>& rejected) {
    for (const DeviceBlock& block : DeviceBlocks(session.state.Device)) {
        const RangeReply reply = session.host->readRange(session, block.start, block.size, judge);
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
    const RangeCheck check = session.host->finishChecks(session);
    if (check.firstFailing && rejected) {
        return EndWithMessage(session, rejected->text + HexWordToStr4(*check.firstFailing),
                              rejected->result);
    }
    if (check.exchange != Exchange::Ok) {
        return EndWithExchangeFailure(session, check.exchange);
    }
    if (!check.checksumMatches) {
        return EndWithExchangeFailure(session, Exchange::WrongByte);
    }
    return std::nullopt;
}

std::optional<RunResult> ScanDeviceBlocks(Session& session, const RejectedByte& rejected) {
    return CheckDeviceBlocks(
        session,
        [&](const DeviceBlock& block) {
            const auto last = static_cast<std::uint16_t>(block.start + block.size - 1);
            return session.host->blankScan(session, block.start, last);
        },
        rejected);
}

std::optional<RunResult> CompareDeviceBlocks(Session& session, const ImageBuffer& image,
                                             const RejectedByte& rejected) {
    return CheckDeviceBlocks(
        session,
        [&](const DeviceBlock& block) {
            return session.host->compareRange(
                session, block.start,
                std::span<const std::uint8_t>(image.bytes().data() + block.start,
                                              static_cast<std::size_t>(block.size)));
        },
        rejected);
}

}  // namespace tarvo
