#include "operations/range_request.h"

#include <array>

#include "operations/gauge.h"

namespace tarvo {
namespace {

constexpr std::uint8_t kReadCommand = 0x00;

}  // namespace

RangeReply RequestRange(Session& session, std::uint16_t first, int count, const ByteJudge& judge) {
    RangeReply reply;
    const auto last = static_cast<std::uint16_t>(first + count - 1);
    const std::array<std::uint8_t, 5> request{
        kReadCommand, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
        static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)};
    if (session.routineBursts) {
        reply.exchange = SendBurstWithEchoes(session, request, request.size());
        if (reply.exchange != Exchange::Ok) {
            return reply;
        }
    } else {
        for (std::uint8_t value : request) {
            reply.exchange = SendWithEcho(session, value, Echoes::Routine);
            if (reply.exchange != Exchange::Ok) {
                return reply;
            }
        }
    }
    std::uint8_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(first + i);
        std::uint8_t value = 0;
        reply.exchange = ReceiveByte(session, value);
        if (reply.exchange != Exchange::Ok) {
            return reply;
        }
        if (!judge(address, value)) {
            reply.rejected = address;
            return reply;
        }
        sum = static_cast<std::uint8_t>(sum + value);
        StepGauge(session);
    }
    std::uint8_t checksum = 0;
    reply.exchange = ReceiveByte(session, checksum);
    reply.checksumMatches = reply.exchange == Exchange::Ok && checksum == sum;
    return reply;
}

}  // namespace tarvo
