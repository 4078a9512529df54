#include "link/echo_exchange.h"

#include "link/byte_link.h"

namespace tarvo {

int ReplyWithinMs(const TargetLink& link) {
    const auto* resident = std::get_if<TargetRunsResident>(&link.target);
    return resident != nullptr && resident->lineBaud != kMonitorBaud ? kFastAnswerWithinMs
                                                                     : kByteTimeoutMs;
}

Exchange ReceiveByte(TargetLink& link, std::uint8_t& value) {
    return ReadByte(link, value, ReplyWithinMs(link)) ? Exchange::Ok : Exchange::NoByte;
}

Exchange ExpectByte(TargetLink& link, std::uint8_t expected) {
    std::uint8_t value = 0;
    if (!ReadByte(link, value, ReplyWithinMs(link))) {
        return Exchange::NoByte;
    }
    return value == expected ? Exchange::Ok : Exchange::WrongByte;
}

Exchange SendWithEcho(TargetLink& link, std::uint8_t value, Echoes echoes, GaugeStep step) {
    SendByte(link, value);
    if (step == GaugeStep::Yes) {
        link.hooks.stepProgress();
    }
    for (int copy = 0; copy < static_cast<int>(echoes); ++copy) {
        if (Exchange result = ExpectByte(link, value); result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

Exchange SendBurstWithEchoes(TargetLink& link, std::span<const std::uint8_t> bytes,
                             std::size_t stepsFrom, std::size_t stepsTo, MissingEcho missing) {
    SendBurst(link, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i >= stepsFrom && i < stepsTo) {
            link.hooks.stepProgress();
        }
        if (Exchange result = ExpectByte(link, bytes[i]); result != Exchange::Ok) {
            link.port.flushOutput();
            if (result == Exchange::WrongByte || missing == MissingEcho::CutsPower ||
                link.state.UserAborted) {
                link.port.setDtr(false);
            }
            return result;
        }
    }
    return Exchange::Ok;
}

}  // namespace tarvo
