#include "link/routine_request.h"

#include <vector>

namespace tarvo {

Exchange SendRoutineRequest(TargetLink& link, std::uint8_t command, std::uint16_t first,
                            std::uint16_t last, std::span<const std::uint8_t> payload,
                            GaugeStep step) {
    std::vector<std::uint8_t> bytes{
        command, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
        static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)};
    const std::size_t header = bytes.size();
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    if (link.routineBursts) {
        return SendBurstWithEchoes(link, bytes, step == GaugeStep::Yes ? header : bytes.size());
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const GaugeStep thisStep = i >= header ? step : GaugeStep::No;
        if (Exchange result = SendWithEcho(link, bytes[i], Echoes::Routine, thisStep);
            result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

}  // namespace tarvo
