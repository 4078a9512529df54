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

RunResult RunBlank(Session& session) {
    session.panel.setCaptionColour(Button::Blank, CaptionColour::Red);
    // An erased chip's code is all $FF, so only the blank code can open a blank chip.
    if (auto ended = OpenOperation(
            session, {Task::Blank, "Blank", kBlankSecurityCode, kSecurityNotBlankText})) {
        return *ended;
    }
    const CurrentDevice& device = session.state.Device;
    SetGauge(session, 0, RangesGaugeMaximum(device), 0);
    session.panel.setStatus("Blank Check : " + RangesText(device));
    const RejectedByte notBlank{"Device Not Blank Address : $", RunResult::NotBlank};
    if (auto ended = ScanDeviceBlocks(session, notBlank)) {
        return *ended;
    }
    return EndWithSuccessAfterPowerOff(session, Button::Blank, "Device is....Blank");
}

}  // namespace tarvo
