#include "link/resident_requests.h"

#include "link/routine_request.h"

namespace tarvo {
namespace {

using resident_map::kLoadCommand;
using resident_map::kRunCommand;
constexpr std::uint8_t kLoaded = resident_map::kAck;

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

Exchange SendOverlay(TargetLink& link, ResidentOverlay overlay, ResidentOverlay& loaded) {
    const OverlayImage image = ImageOf(overlay);
    // Whatever the space held is being overwritten from the first byte on.
    loaded = ResidentOverlay::None;
    const auto command = static_cast<std::uint8_t>(kLoadCommand + image.bytes.size());
    return SendRoutineRequest(link, command, image.origin, 0, image.bytes, GaugeStep::Yes);
}

Exchange LoadOverlay(TargetLink& link, ResidentOverlay overlay, ResidentOverlay& loaded) {
    if (overlay == loaded) {
        return Exchange::Ok;
    }
    if (Exchange result = SendOverlay(link, overlay, loaded); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ExpectByte(link, kLoaded); result != Exchange::Ok) {
        return result;
    }
    loaded = overlay;
    return Exchange::Ok;
}

Exchange RunOverlay(TargetLink& link, std::uint16_t first, std::uint16_t last) {
    return SendRoutineRequest(link, kRunCommand, first, last);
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
