#include "link/resident_requests.h"

#include <vector>

namespace tarvo {
namespace {

constexpr std::uint8_t kLoadCommand = 0x80;
constexpr std::uint8_t kRunCommand = 0x00;
constexpr std::uint8_t kLoaded = 0x06;

Exchange ReceiveWord(TargetLink& link, std::uint16_t& word) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (Exchange result = ReceiveByte(link, high); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ReceiveByte(link, low); result != Exchange::Ok) {
        return result;
    }
    word = static_cast<std::uint16_t>(high << 8 | low);
    return Exchange::Ok;
}

}  // namespace

Exchange SendResidentRequest(TargetLink& link, std::uint8_t command, std::uint16_t first,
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

Exchange LoadOverlay(TargetLink& link, ResidentOverlay overlay, ResidentOverlay& loaded) {
    if (overlay == loaded) {
        return Exchange::Ok;
    }
    const OverlayImage image = ImageOf(overlay);
    // Whatever the space held is being overwritten from the first byte on.
    loaded = ResidentOverlay::None;
    const auto command = static_cast<std::uint8_t>(kLoadCommand + image.bytes.size());
    if (Exchange result =
            SendResidentRequest(link, command, image.origin, 0, image.bytes, GaugeStep::Yes);
        result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ExpectByte(link, kLoaded); result != Exchange::Ok) {
        return result;
    }
    loaded = overlay;
    return Exchange::Ok;
}

Exchange RunOverlay(TargetLink& link, std::uint16_t first, std::uint16_t last) {
    return SendResidentRequest(link, kRunCommand, first, last);
}

Exchange ReceiveCrc(TargetLink& link, std::uint32_t& crc) {
    std::uint16_t high = 0;
    std::uint16_t low = 0;
    if (Exchange result = ReceiveWord(link, high); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ReceiveWord(link, low); result != Exchange::Ok) {
        return result;
    }
    crc = static_cast<std::uint32_t>(high) << 16 | low;
    return Exchange::Ok;
}

Exchange ReceiveFirstNotErased(TargetLink& link, std::uint16_t& address) {
    if (Exchange result = ReceiveWord(link, address); result != Exchange::Ok) {
        return result;
    }
    std::uint8_t sum = 0;
    if (Exchange result = ReceiveByte(link, sum); result != Exchange::Ok) {
        return result;
    }
    const auto expected = static_cast<std::uint8_t>((address >> 8) + (address & 0xFF));
    return sum == expected ? Exchange::Ok : Exchange::WrongByte;
}

}  // namespace tarvo
