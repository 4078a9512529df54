#include "link/program_block.h"

#include "link/routine_images.h"
#include "link/routine_request.h"

namespace tarvo {

ProgramReply SendProgramBlock(TargetLink& link, std::uint16_t start,
                              std::span<const std::uint8_t> data) {
    ProgramReply reply;
    const auto count = static_cast<std::uint8_t>(data.size());
    const auto last = static_cast<std::uint16_t>(start + data.size() - 1);
    reply.exchange = SendRoutineRequest(link, count, start, last, data, GaugeStep::Yes);
    if (reply.exchange != Exchange::Ok) {
        return reply;
    }
    std::uint8_t answer = 0;
    reply.exchange = ReceiveByte(link, answer);
    reply.programmed = reply.exchange == Exchange::Ok && answer == hc908_monitor::kAck;
    return reply;
}

}  // namespace tarvo
