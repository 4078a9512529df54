#include "resident/sent_again.h"

#include "image/hex_text.h"
#include "link/byte_link.h"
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
    TellSentAgain(session,
                  what + ": " + LostRequestWhy(failure) + ", sent again after a power cycle");
    return OpenAgain(session) == Exchange::Ok;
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
