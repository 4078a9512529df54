#include "operations/program_block.h"

#include <array>
#include <vector>

namespace tarvo {
namespace {

constexpr std::uint8_t kProgrammed = 0x06;

// The header and the data as one burst; each data byte steps the gauge.
Exchange SendBlockAsBurst(Session& session, std::span<const std::uint8_t> header,
                          std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> burst(header.begin(), header.end());
    burst.insert(burst.end(), data.begin(), data.end());
    return SendBurstWithEchoes(session, burst, header.size());
}

Exchange SendBlockByteByByte(Session& session, std::span<const std::uint8_t> header,
                             std::span<const std::uint8_t> data) {
    for (std::uint8_t value : header) {
        if (Exchange result = SendWithEcho(session, value, Echoes::Routine);
            result != Exchange::Ok) {
            return result;
        }
    }
    for (std::uint8_t value : data) {
        if (Exchange result = SendWithEcho(session, value, Echoes::Routine, GaugeStep::Yes);
            result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

}  // namespace

ProgramReply SendProgramBlock(Session& session, std::uint16_t start,
                              std::span<const std::uint8_t> data) {
    ProgramReply reply;
    const auto count = static_cast<std::uint8_t>(data.size());
    const auto last = static_cast<std::uint16_t>(start + data.size() - 1);
    const std::array<std::uint8_t, 5> header{
        count, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start),
        static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)};
    reply.exchange = session.routineBursts ? SendBlockAsBurst(session, header, data)
                                           : SendBlockByteByByte(session, header, data);
    if (reply.exchange != Exchange::Ok) {
        return reply;
    }
    std::uint8_t answer = 0;
    reply.exchange = ReceiveByte(session, answer);
    reply.programmed = reply.exchange == Exchange::Ok && answer == kProgrammed;
    return reply;
}

}  // namespace tarvo
