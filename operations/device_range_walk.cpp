#include "operations/device_range_walk.h"

#include "image/hex_text.h"
#include "operations/device_ranges.h"
#include "operations/run_end.h"

namespace tarvo {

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

}  // namespace tarvo
