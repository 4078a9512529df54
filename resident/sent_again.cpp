#include "resident/sent_again.h"

#include "image/hex_text.h"
#include "link/byte_link.h"
#include "link/resident_images.h"
#include "link/resident_requests.h"
#include "operations/gauge.h"
#include "operations/run_end.h"
#include "resident/resident_opening.h"

namespace tarvo {
namespace {

// Whether the request that `what` names may go again at once: nothing came for
// kQuietBeforeResendMs. A stop the operator confirmed meanwhile ends the run as the stop says.
// Says which on -v.
bool MaySendAgain(Session& session, const std::string& what) {
    std::uint8_t stray = 0;
    if (ReadByte(session, stray, kQuietBeforeResendMs)) {
        session.panel.detail(what + ", not sent again: a byte came after the answer");
        return false;
    }
    if (EndedByOperatorStop(session)) {
        return false;
    }
    TellSentAgain(session, what + ", sent again");
    return true;
}

// After a request whose echo failed or whose answer is missing: whether the session opened
// again, so that the request that `what` names may go once more.
bool OpenedAgain(Session& session, const std::string& what, Exchange failure) {
    if (EndedByOperatorStop(session)) {
        return false;
    }
    const std::string lost = what + ": " + LostRequestWhy(failure);
    if (!SpendResendPowerCycle(session, lost)) {
        return false;
    }
    TellSentAgain(session, lost + ", sent again after a power cycle");
    return OpenAgain(session) == Exchange::Ok;
}

// The routine's $06 after a request. `why` names an answer that came but is another byte; it
// stays empty when the answer is missing.
Exchange ReceiveAcknowledgement(Session& session, std::string& why) {
    std::uint8_t answer = 0;
    if (Exchange result = ReceiveByte(session, answer); result != Exchange::Ok) {
        return result;
    }
    if (answer != resident_map::kAck) {
        why = "its answer was $" + HexByteToStr2(answer) + ", not $06";
        return Exchange::WrongByte;
    }
    return Exchange::Ok;
}

Exchange LoadOnce(Session& session, ResidentOverlay overlay, std::string& why) {
    ResidentOverlay& loaded = LoadedOverlay(session);
    if (Exchange result = SendOverlay(session, overlay, loaded); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ReceiveAcknowledgement(session, why); result != Exchange::Ok) {
        return result;
    }
    loaded = overlay;
    return Exchange::Ok;
}

Exchange EraseOnce(Session& session, std::string& why) {
    if (Exchange result = RunOverlay(session, kResidentEraseKey, kResidentEraseKey);
        result != Exchange::Ok) {
        return result;
    }
    return ReceiveAcknowledgement(session, why);
}

const char* OverlayName(ResidentOverlay overlay) {
    switch (overlay) {
        case ResidentOverlay::Erase:
            return "erase";
        case ResidentOverlay::Read:
            return "read";
        case ResidentOverlay::Blank:
            return "blank check";
        case ResidentOverlay::Crc:
            return "CRC";
        case ResidentOverlay::Program:
            return "program";
        case ResidentOverlay::None:
            break;
    }
    return "no";
}

// A request of one $06 for its answer, made by `once`: sent again after quiet when another
// byte came, after a power cycle when its echo failed or its answer is missing.
template <typename Once>
Exchange AcknowledgedOnResident(Session& session, const std::string& what, LostRead lost,
                                Once once) {
    const int gaugeBefore = session.gauge.position;
    std::string why;
    const Exchange result = once(why);
    if (result == Exchange::Ok) {
        return result;
    }
    const bool again = why.empty()
                           ? lost == LostRead::OpenAgain && OpenedAgain(session, what, result)
                           : MaySendAgain(session, what + ": " + why);
    if (!again) {
        return result;
    }
    why.clear();
    return Again(session, gaugeBefore, [&] { return once(why); });
}

// Runs `request` with the gauge where it stood before the first send.
template <typename Request>
auto Again(Session& session, int gaugeBefore, Request request) {
    SetGauge(session, session.gauge.minimum, session.gauge.maximum, gaugeBefore);
    return request();
}

// One run of the blank check overlay. `why` names what failed in an answer that came whole;
// it stays empty when the echo failed or the answer is missing.
Exchange ScanOnce(Session& session, std::uint16_t first, std::uint16_t last, std::uint16_t& address,
                  std::string& why) {
    if (Exchange result = RunOverlay(session, first, last); result != Exchange::Ok) {
        return result;
    }
    const Exchange result = ReceiveFirstNotErased(session, address);
    if (result == Exchange::NoByte) {
        return result;
    }
    if (result != Exchange::Ok) {
        why = "its check byte did not fit its address";
        return result;
    }
    const auto size = static_cast<std::uint16_t>(last - first);
    if (static_cast<std::uint16_t>(address - first) > size + 1u) {
        // A check byte that fits an address the routine never names: no answer it gives.
        why = "it named $" + HexWordToStr4(address) + ", outside the range";
        return Exchange::WrongByte;
    }
    return Exchange::Ok;
}

Exchange CrcOnce(Session& session, std::uint16_t first, std::uint16_t last, std::uint32_t& crc) {
    if (Exchange result = RunOverlay(session, first, last); result != Exchange::Ok) {
        return result;
    }
    return ReceiveCrc(session, crc);
}

}  // namespace

RangeReply ReadRangeOnResident(Session& session, std::uint16_t first, int count,
                               const ByteJudge& judge, LostRead lost) {
    const int gaugeBefore = session.gauge.position;
    const RangeReply reply = RequestRange(session, first, count, judge);
    if (reply.complete() || reply.rejected) {
        return reply;
    }
    const auto last = static_cast<std::uint16_t>(first + count - 1);
    const std::string what = "Read " + AddressRangeText(first, last);
    const bool again =
        reply.exchange == Exchange::Ok
            ? MaySendAgain(session, what + ": its sum did not fit its bytes")
            : lost == LostRead::OpenAgain && OpenedAgain(session, what, reply.exchange);
    if (!again) {
        return reply;
    }
    return Again(session, gaugeBefore, [&] { return RequestRange(session, first, count, judge); });
}

Exchange ScanOnResident(Session& session, std::uint16_t first, std::uint16_t last,
                        std::uint16_t& address) {
    std::string why;
    const Exchange result = ScanOnce(session, first, last, address, why);
    if (result == Exchange::Ok) {
        return result;
    }
    const std::string what = "Blank check " + AddressRangeText(first, last);
    const bool again =
        why.empty() ? OpenedAgain(session, what, result) : MaySendAgain(session, what + ": " + why);
    if (!again) {
        return result;
    }
    why.clear();
    return ScanOnce(session, first, last, address, why);
}

Exchange CrcOnResident(Session& session, std::uint16_t first, std::uint16_t last,
                       std::uint32_t& crc) {
    const Exchange result = CrcOnce(session, first, last, crc);
    if (result == Exchange::Ok ||
        !OpenedAgain(session, "CRC " + AddressRangeText(first, last), result)) {
        return result;
    }
    return CrcOnce(session, first, last, crc);
}

Exchange LoadOnResident(Session& session, ResidentOverlay overlay, LostRead lost) {
    if (overlay == LoadedOverlay(session)) {
        return Exchange::Ok;
    }
    return AcknowledgedOnResident(
        session, std::string("Load of the ") + OverlayName(overlay) + " overlay", lost,
        [&](std::string& why) { return LoadOnce(session, overlay, why); });
}

Exchange EraseOnResident(Session& session) {
    return AcknowledgedOnResident(session, "Erase", LostRead::OpenAgain,
                                  [&](std::string& why) { return EraseOnce(session, why); });
}

ProgramReply ProgramOnResident(Session& session, std::uint16_t start,
                               std::span<const std::uint8_t> data,
                               const std::function<bool()>& spendPass) {
    const int gaugeBefore = session.gauge.position;
    const ProgramReply reply = SendProgramBlock(session, start, data);
    if (reply.exchange == Exchange::Ok) {
        return reply;
    }
    const std::string what =
        "Program block " +
        AddressRangeText(start, static_cast<std::uint16_t>(start + data.size() - 1));
    if (reply.exchange == Exchange::WrongByte) {
        session.panel.detail(what + ": " + LostRequestWhy(reply.exchange) +
                             ", not sent again: the chip may have programmed what it heard");
        return reply;
    }
    if (EndedByOperatorStop(session)) {
        return reply;
    }
    if (!spendPass()) {
        session.panel.detail(what + ": " + LostRequestWhy(reply.exchange) +
                             kNotSentAgainForHighVoltage);
        return reply;
    }
    if (!OpenedAgain(session, what, reply.exchange)) {
        return reply;
    }
    return Again(session, gaugeBefore, [&] { return SendProgramBlock(session, start, data); });
}

bool SpendResendPowerCycle(Session& session, const std::string& what) {
    if (session.resendPowerCycles >= kMostResendPowerCycles) {
        session.panel.detail(what + ", not sent again: this job has power-cycled the target " +
                             std::to_string(kMostResendPowerCycles) +
                             " times to send requests again");
        return false;
    }
    ++session.resendPowerCycles;
    return true;
}

std::string LostRequestWhy(Exchange failure) {
    return failure == Exchange::WrongByte ? "its echo came back changed"
                                          : "its echo or answer did not come";
}

void TellSentAgain(Session& session, const std::string& what) {
    session.panel.detail(what);
    for (LineObserver* observer : session.observers) {
        observer->sentAgain(what);
    }
}

}  // namespace tarvo
