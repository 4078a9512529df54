#include "link/range_request.h"

#include "link/routine_images.h"
#include "link/routine_request.h"

namespace tarvo {

RangeReply RequestRange(TargetLink& link, std::uint16_t first, int count, const ByteJudge& judge) {
    RangeReply reply;
    const auto last = static_cast<std::uint16_t>(first + count - 1);
    reply.exchange = SendRoutineRequest(link, hc908_monitor::kReadCommand, first, last);
    if (reply.exchange != Exchange::Ok) {
        return reply;
    }
    std::uint8_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(first + i);
        std::uint8_t value = 0;
        reply.exchange = ReceiveByte(link, value);
        if (reply.exchange != Exchange::Ok) {
            return reply;
        }
        if (!judge(address, value)) {
            reply.rejected = address;
            return reply;
        }
        sum = static_cast<std::uint8_t>(sum + value);
        link.hooks.stepProgress();
    }
    std::uint8_t checksum = 0;
    reply.exchange = ReceiveByte(link, checksum);
    reply.checksumMatches = reply.exchange == Exchange::Ok && checksum == sum;
    return reply;
}

}  // namespace tarvo
