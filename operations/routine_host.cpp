#include "operations/routine_host.h"

#include "operations/session.h"

namespace tarvo {

RangeReply RoutineHost::readRange(Session& session, std::uint16_t first, int count,
                                  const ByteJudge& judge) {
    return RequestRange(session, first, count, judge);
}

ProgramReply RoutineHost::programBlock(Session& session, std::uint16_t start,
                                       std::span<const std::uint8_t> data) {
    return SendProgramBlock(session, start, data);
}

}  // namespace tarvo
