#include "operations/program_block.h"

namespace tarvo {
namespace {

constexpr std::uint8_t kProgrammed = 0x06;

}  // namespace

ProgramReply SendProgramBlock(Session& session, std::uint16_t start,
                              std::span<const std::uint8_t> data) {
    ProgramReply reply;
    const auto count = static_cast<std::uint8_t>(data.size());
    const auto last = static_cast<std::uint16_t>(start + data.size() - 1);
    for (std::uint8_t value :
         {count, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start),
          static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)}) {
        reply.exchange = SendWithEcho(session, value, Echoes::Routine);
        if (reply.exchange != Exchange::Ok) {
            return reply;
        }
    }
    for (std::uint8_t value : data) {
        reply.exchange = SendWithEcho(session, value, Echoes::Routine, GaugeStep::Yes);
        if (reply.exchange != Exchange::Ok) {
            return reply;
        }
    }
    std::uint8_t answer = 0;
    reply.exchange = ReceiveByte(session, answer);
    reply.programmed = reply.exchange == Exchange::Ok && answer == kProgrammed;
    return reply;
}

}  // namespace tarvo
