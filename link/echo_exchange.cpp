#include "link/echo_exchange.h"

#include "link/byte_link.h"
#include "link/gauge.h"

namespace tarvo {

Exchange ReceiveByte(Session& session, std::uint8_t& value) {
    return ReadByte(session, value, kByteTimeoutMs) ? Exchange::Ok : Exchange::NoByte;
}

Exchange ExpectByte(Session& session, std::uint8_t expected) {
    std::uint8_t value = 0;
    if (!ReadByte(session, value, kByteTimeoutMs)) {
        return Exchange::NoByte;
    }
    return value == expected ? Exchange::Ok : Exchange::WrongByte;
}

Exchange SendWithEcho(Session& session, std::uint8_t value, Echoes echoes, GaugeStep step) {
    SendByte(session, value);
    if (step == GaugeStep::Yes) {
        StepGauge(session);
    }
    for (int copy = 0; copy < static_cast<int>(echoes); ++copy) {
        if (Exchange result = ExpectByte(session, value); result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

}  // namespace tarvo
