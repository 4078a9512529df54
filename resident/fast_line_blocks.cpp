#include "resident/fast_line_blocks.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "image/hex_text.h"
#include "link/fast_line.h"
#include "link/resident_requests.h"
#include "operations/session.h"
#include "resident/resident_line_speed.h"
#include "resident/resident_opening.h"
#include "resident/sent_again.h"

namespace tarvo {
namespace {

constexpr std::uint16_t kRowSize = kResidentDataSize;
constexpr int kMostRowMicroseconds = 4000;          // tHV
constexpr int kPassFixedMicroseconds = 10 + 5 + 5;  // tNVS, tNVH, tPGS
constexpr int kByteMicroseconds = 40;               // tPROG at its longest
constexpr const char* kNoRoomForProbe = "no high-voltage time left in the row for the probe";
constexpr const char* kNoRoomForResend = kNotSentAgainForHighVoltage;
// Wrong answers at one speed before auto steps down: one is sent again there, the second
// says the line does not hold that speed.
constexpr int kDataErrorsToStepDown = 2;

std::string AnswerText(const FastBlockReply& reply) {
    if (reply.echoMissing) {
        return "its last echoes missing";
    }
    if (!reply.answer) {
        return "no answer";
    }
    char text[24];
    std::snprintf(text, sizeof text, "answer $%02X", *reply.answer);
    return reply.refused() ? std::string(text) + " (received otherwise than sent, not programmed)"
                           : std::string(text);
}

}  // namespace

unsigned LineBaud(const Session& session) {
    return std::get<TargetRunsResident>(session.target).lineBaud;
}

ProgramReply FastLineBlocks::program(Session& session, std::uint16_t start,
                                     std::span<const std::uint8_t> data) {
    if (!kept_) {
        if (Exchange result = switchLine(session, start); result != Exchange::Ok) {
            return {result, false};
        }
    } else if (*kept_ != kMonitorBaud && LineBaud(session) == kMonitorBaud) {
        // A check or a read between two program operations took the way back.
        const FastLineSwitch again = spendPass(start, 1)
                                         ? SwitchToFastLine(session, *kept_, start)
                                         : FastLineSwitch{Exchange::Ok, false, kNoRoomForProbe};
        if (again.exchange != Exchange::Ok) {
            return {again.exchange, false};
        }
        if (!again.switched) {
            session.panel.detail("Line speed: 9600 baud kept from here on: " +
                                 std::to_string(*kept_) + " baud: " + again.why);
            kept_ = kMonitorBaud;
        }
    }
    if (LineBaud(session) == kMonitorBaud) {
        return programAtNinetySixHundred(session, start, data, Send::First);
    }
    // Halves of the row: the server takes 16 bytes a block.
    while (!data.empty()) {
        if (LineBaud(session) == kMonitorBaud) {
            // A missing answer took the way back: the rest goes at 9600.
            return programAtNinetySixHundred(session, start, data, Send::First);
        }
        const std::size_t toHalf = kMostFastBlockBytes - start % kMostFastBlockBytes;
        const std::size_t size = std::min(toHalf, data.size());
        const ProgramReply reply = programPiece(session, start, data.first(size));
        if (reply.exchange != Exchange::Ok || !reply.programmed) {
            return reply;
        }
        start = static_cast<std::uint16_t>(start + size);
        data = data.subspan(size);
    }
    return {Exchange::Ok, true};
}

Exchange FastLineBlocks::leave(Session& session) {
    if (!std::holds_alternative<TargetRunsResident>(session.target) ||
        LineBaud(session) == kMonitorBaud) {
        return Exchange::Ok;
    }
    return ReturnFromFastLine(session);
}

Exchange FastLineBlocks::switchLine(Session& session, std::uint16_t start) {
    const ResidentLineSpeed speed = ResidentLineSpeedFor(session.lineSpeed);
    std::string why;
    for (unsigned baud : speed.tries) {
        // The probe after the handshake is a pass of one byte over the block's row.
        const FastLineSwitch result = spendPass(start, 1)
                                          ? SwitchToFastLine(session, baud, start)
                                          : FastLineSwitch{Exchange::Ok, false, kNoRoomForProbe};
        if (result.exchange != Exchange::Ok) {
            return result.exchange;
        }
        if (result.switched) {
            kept_ = baud;
            session.panel.detail("Line speed: " + std::to_string(baud) +
                                 " baud kept for the program blocks (" + why +
                                 (why.empty() ? "" : "; ") + "its handshake passed)");
            return Exchange::Ok;
        }
        why += (why.empty() ? "" : "; ") + std::to_string(baud) + " baud: " + result.why;
    }
    kept_ = kMonitorBaud;
    if (!speed.tries.empty()) {
        session.panel.detail("Line speed: 9600 baud kept (" + why + ")");
    }
    return Exchange::Ok;
}

ProgramReply FastLineBlocks::programAtNinetySixHundred(Session& session, std::uint16_t start,
                                                       std::span<const std::uint8_t> data,
                                                       Send send) {
    // The way back leaves no overlay loaded.
    if (Exchange result = LoadOnResident(session, ResidentOverlay::Program);
        result != Exchange::Ok) {
        return {result, false};
    }
    if (send == Send::Again) {
        // Its pass is spent, and a failure now is the block's second.
        return SendProgramBlock(session, start, data);
    }
    countPass(start, data.size());
    return ProgramOnResident(session, start, data, [&] { return spendPass(start, data.size()); });
}

ProgramReply FastLineBlocks::programPiece(Session& session, std::uint16_t start,
                                          std::span<const std::uint8_t> data) {
    // A block's first send is counted but never held back: at 9600 it goes as it always has.
    countPass(start, data.size());
    const FastBlockReply first = SendFastBlock(session, start, data);
    if (first.exchange != Exchange::Ok || first.programmed()) {
        return {first.exchange, first.programmed()};
    }
    const auto describe = [&](const FastBlockReply& reply) {
        return "Program block " +
               AddressRangeText(start, static_cast<std::uint16_t>(start + data.size() - 1)) +
               " at " + std::to_string(LineBaud(session)) + " baud: " + AnswerText(reply);
    };
    const std::string what = describe(first);
    if (ProgramReply stepped; first.answer && stepDownAfter(session, what, start, data, stepped)) {
        return stepped;
    }
    if (!spendPass(start, data.size())) {
        session.panel.detail(what + kNoRoomForResend);
        return {Exchange::Ok, false};
    }
    if (!first.answer) {
        // A byte the server missed (its answer missing, or the block's last echoes) leaves it
        // waiting for the rest of the block: only its silence, which programs nothing, ends
        // that. The block goes again at 9600.
        TellSentAgain(session, what + ", sent again at 9600 baud after the way back");
        if (Exchange result = ReturnFromFastLine(session); result != Exchange::Ok) {
            return {result, false};
        }
        return programAtNinetySixHundred(session, start, data, Send::Again);
    }
    TellSentAgain(session, what + ", sent again");
    const FastBlockReply second = SendFastBlock(session, start, data);
    if (second.exchange != Exchange::Ok || second.programmed() || !second.answer) {
        return {second.exchange, second.programmed()};
    }
    if (ProgramReply stepped; stepDownAfter(session, describe(second), start, data, stepped)) {
        return stepped;
    }
    return {Exchange::Ok, false};
}

bool FastLineBlocks::stepDownAfter(Session& session, const std::string& what, std::uint16_t start,
                                   std::span<const std::uint8_t> data, ProgramReply& reply) {
    ++dataErrors_;
    if (!session.lineSpeed.automatic || dataErrors_ < kDataErrorsToStepDown) {
        return false;
    }
    const unsigned baud = LineBaud(session);
    const std::vector<unsigned> tries = ResidentLineSpeedFor(session.lineSpeed).tries;
    const auto at = std::find(tries.begin(), tries.end(), baud);
    const unsigned lower = at != tries.end() && at + 1 != tries.end() ? *(at + 1) : kMonitorBaud;
    if (!passFits(start, data.size())) {
        session.panel.detail(what + kNoRoomForResend);
        reply = {Exchange::Ok, false};
        return true;
    }
    session.panel.detail(what + ", the second wrong answer at " + std::to_string(baud) +
                         " baud: sent again at " + std::to_string(lower) + " baud");
    if (Exchange result = ReturnFromFastLine(session); result != Exchange::Ok) {
        reply = {result, false};
        return true;
    }
    kept_ = lower;
    dataErrors_ = 0;
    reply = program(session, start, data);
    return true;
}

int& FastLineBlocks::rowSpent(std::uint16_t start) {
    return rowMicroseconds_[static_cast<std::uint16_t>(start - start % kRowSize)];
}

void FastLineBlocks::countPass(std::uint16_t start, std::size_t size) {
    rowSpent(start) += kPassFixedMicroseconds + kByteMicroseconds * static_cast<int>(size);
}

bool FastLineBlocks::passFits(std::uint16_t start, std::size_t size) {
    const int pass = kPassFixedMicroseconds + kByteMicroseconds * static_cast<int>(size);
    return rowSpent(start) + pass <= kMostRowMicroseconds;
}

bool FastLineBlocks::spendPass(std::uint16_t start, std::size_t size) {
    if (!passFits(start, size)) {
        return false;
    }
    countPass(start, size);
    return true;
}

}  // namespace tarvo
