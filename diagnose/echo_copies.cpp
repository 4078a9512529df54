#include "diagnose/echo_copies.h"

#include "diagnose/baud_fit.h"
#include "diagnose/line_times.h"
#include "image/hex_text.h"
#include "link/byte_link.h"

namespace tarvo {
namespace {

// Closer than this, the two copies came in one transfer from the adapter, not 12 bit times
// apart on the wire.
constexpr std::chrono::nanoseconds kTogether = 6 * kBitTime;

std::optional<ArrivedByte> ListenForCopy(TargetLink& link, bool& stopped) {
    std::uint8_t value = 0;
    if (!ReadByte(link, value, kByteTimeoutMs)) {
        stopped = link.state.UserAborted;
        return std::nullopt;
    }
    return ArrivedByte{value, link.line.lastReceived};
}

std::string Shown(std::uint8_t value, bool secret) {
    return secret ? "**" : "$" + HexByteToStr2(value);
}

}  // namespace

EchoCopies SendAndListen(TargetLink& link, std::uint8_t value) {
    EchoCopies copies;
    copies.sent = value;
    if (SendByte(link, value) != Sent::Yes) {
        copies.stopped = link.state.UserAborted;
        return copies;
    }
    copies.sentAt = link.pump.now();
    copies.line = ListenForCopy(link, copies.stopped);
    if (copies.line) {
        copies.monitor = ListenForCopy(link, copies.stopped);
    }
    return copies;
}

EchoVerdict JudgeEchoCopies(const EchoCopies& copies, bool secret) {
    EchoVerdict result;
    const std::string sent = Shown(copies.sent, secret);
    if (!copies.line) {
        result.measured.push_back("sent " + sent + ": nothing came back within " +
                                  std::to_string(kByteTimeoutMs) + " ms");
        result = {Verdict::Failed, DiagnosisCode::NoEcho, kNoEchoText, result.measured};
        return result;
    }
    const ArrivedByte& line = *copies.line;
    result.measured.push_back("sent " + sent + ": the line's copy " + Shown(line.value, secret) +
                              " after " + BitTimesText(line.at - copies.sentAt) +
                              " (the frame takes 10)");
    if (line.value != copies.sent) {
        result.verdict = Verdict::Failed;
        result.code = DiagnosisCode::LineEchoGarbled;
        result.text = kLineEchoGarbledText;
        return result;
    }
    if (!copies.monitor) {
        result.measured.push_back("no second copy within " + std::to_string(kByteTimeoutMs) +
                                  " ms");
        result.verdict = Verdict::Failed;
        result.code = DiagnosisCode::ChipSilent;
        result.text = kChipSilentText;
        return result;
    }
    const ArrivedByte& monitor = *copies.monitor;
    const std::chrono::nanoseconds gap = monitor.at - line.at;
    result.measured.push_back(
        "the monitor's copy " + Shown(monitor.value, secret) + " " + BitTimesText(gap) +
        " after it (12 on the wire: 2 bit times after the frame, then its own 10)" +
        (gap < kTogether ? "; both came in one transfer from the adapter" : ""));
    if (monitor.value == copies.sent) {
        return result;
    }
    result.verdict = Verdict::Failed;
    if (const auto rates = RatesThatFit(copies.sent, monitor.value)) {
        result.measured.push_back("a chip sending at " + std::to_string(rates->lowest) + ".." +
                                  std::to_string(rates->highest) + " baud reads so at 9600 baud");
        result.code = DiagnosisCode::WrongBaud;
        result.text = kWrongBaudText;
    } else {
        result.code = DiagnosisCode::MonitorEchoGarbled;
        result.text = kMonitorEchoGarbledText;
    }
    return result;
}

}  // namespace tarvo
