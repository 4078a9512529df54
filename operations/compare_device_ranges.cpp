#include "operations/compare_device_ranges.h"

#include "image/hex_text.h"
#include "operations/device_ranges.h"
#include "operations/run_end.h"

namespace tarvo {

std::optional<RunResult> CompareDeviceRanges(Session& session, const ByteJudge& judge,
                                             const std::string& mismatchText,
                                             RunResult mismatchResult) {
    for (const DeviceBlock& block : DeviceBlocks(session.state.device)) {
        const RangeReply reply = RequestRange(session, block.start, block.size, judge);
        if (reply.exchange != Exchange::Ok) {
            return EndWithExchangeFailure(session, reply.exchange);
        }
        if (reply.rejected) {
            return EndWithMessage(session, mismatchText + HexWordToStr4(*reply.rejected),
                                  mismatchResult);
        }
        if (!reply.checksumMatches) {
            return EndWithExchangeFailure(session, Exchange::WrongByte);
        }
    }
    return std::nullopt;
}

}  // namespace tarvo
