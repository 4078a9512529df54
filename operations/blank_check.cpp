#include "link/routine_images.h"
#include "link/security_exchange.h"
#include "operations/device_range_walk.h"
#include "operations/device_ranges.h"
#include "operations/gauge.h"
#include "operations/opening.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"
#include "operations/security_code.h"

namespace tarvo {
namespace {

constexpr std::uint8_t kErasedByte = 0xFF;

}  // namespace

RunResult RunBlank(Session& session) {
    session.panel.setCaptionColour(Button::Blank, CaptionColour::Red);
    // An erased chip's code is all $FF, so only the blank code can open a blank chip.
    if (auto ended = OpenOperation(session, kBlankSecurityCode, kSecurityNotBlankText, "Blank",
                                   ReadRoutineImage, ResidentOverlay::Blank)) {
        return *ended;
    }
    const CurrentDevice& device = session.state.device;
    SetGauge(session, 0, RangesGaugeMaximum(device), 0);
    session.panel.setStatus("Blank Check : " + RangesText(device));
    const RejectedByte notBlank{"Device Not Blank Address : $", RunResult::NotBlank};
    if (session.resident.enabled) {
        if (auto ended = ScanDeviceRangesOnChip(session, notBlank)) {
            return *ended;
        }
    } else {
        const auto isErased = [](std::uint16_t, std::uint8_t value) {
            return value == kErasedByte;
        };
        if (auto ended = WalkDeviceRanges(session, isErased, notBlank)) {
            return *ended;
        }
    }
    return EndWithSuccessAfterPowerOff(session, Button::Blank, "Device is....Blank");
}

}  // namespace tarvo
