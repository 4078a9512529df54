#include "operations/per_run_host.h"

#include "link/routine_images.h"
#include "operations/opening.h"
#include "operations/session.h"

namespace tarvo {
namespace {

constexpr std::uint8_t kEraseCommand = hc908_monitor::kEraseCommand;
constexpr std::uint8_t kErasedByte = 0xFF;

// first.. read back, `count` bytes: a wrong sum over bytes that all passed names the address
// past the request.
RangeCheck CheckOf(const RangeReply& reply, std::uint16_t first, int count) {
    RangeCheck check;
    check.exchange = reply.exchange;
    check.firstFailing = reply.rejected;
    check.checksumMatches = reply.checksumMatches;
    check.sumPast = static_cast<std::uint16_t>(first + count);
    return check;
}

}  // namespace

std::optional<RunResult> PerRunHost::open(Session& session, const Opening& opening) {
    if (auto ended = PassSecurity(session, opening.code, opening.refusedText)) {
        return ended;
    }
    switch (opening.task) {
        case Task::Erase:
            return LoadAndStartRoutine(session, opening.name, EraseRoutineImage, RamRoutine::Erase);
        case Task::Program:
            return LoadAndStartRoutine(session, opening.name, ProgramRoutineImage,
                                       RamRoutine::Program);
        case Task::Blank:
        case Task::Verify:
        case Task::Read:
            break;
    }
    return LoadAndStartRoutine(session, opening.name, ReadRoutineImage, RamRoutine::Read);
}

Exchange PerRunHost::erase(Session& session) {
    if (Exchange sent = SendWithEcho(session, kEraseCommand, Echoes::Routine);
        sent != Exchange::Ok) {
        return sent;
    }
    return ExpectByte(session, hc908_monitor::kAck);
}

RangeCheck PerRunHost::blankScan(Session& session, std::uint16_t first, std::uint16_t last) {
    const int count = static_cast<std::uint16_t>(last - first) + 1;
    const auto isErased = [](std::uint16_t, std::uint8_t value) { return value == kErasedByte; };
    return CheckOf(RequestRange(session, first, count, isErased), first, count);
}

RangeCheck PerRunHost::compareRange(Session& session, std::uint16_t first,
                                    std::span<const std::uint8_t> expected) {
    const auto matches = [&](std::uint16_t address, std::uint8_t value) {
        return value == expected[static_cast<std::uint16_t>(address - first)];
    };
    const auto count = static_cast<int>(expected.size());
    return CheckOf(RequestRange(session, first, count, matches), first, count);
}

RangeCheck PerRunHost::finishChecks(Session&) {
    return {};
}

}  // namespace tarvo
