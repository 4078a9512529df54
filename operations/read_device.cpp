#include "image/clear_buffer.h"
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

RunResult RunRead(Session& session) {
    ProgramState& state = session.state;
    session.panel.setCaptionColour(Button::Read, CaptionColour::Red);
    if (auto ended = OpenOperation(
            session, {Task::Read, "Read", state.SecurityCode, kSecurityNotCorrectText})) {
        return *ended;
    }
    // Only once the routine runs is the buffer given up for the chip's contents; a run that
    // fails before leaves the buffer and the opened file as they were.
    ClearCommand(state, session.panel);
    session.panel.setFileNameBox(state.FileNameText);

    const CurrentDevice& device = state.Device;
    SetGauge(session, 0, RangesGaugeMaximum(device), 0);
    session.panel.setStatus("Reading : " + RangesText(device));
    // Each byte goes into the buffer as it arrives, so a failed read keeps what came.
    const auto store = [&state](std::uint16_t address, std::uint8_t value) {
        state.Image[address] = value;
        return true;
    };
    if (auto ended = WalkDeviceRanges(session, store, std::nullopt)) {
        return *ended;
    }
    // The code just read is the one the next Verify or Read sends, whatever the option says.
    state.SecurityCode = SecurityCodeInImage(state.Image);
    session.panel.showSecurityBoxes(state.SecurityCode, false);
    return EndWithSuccessBeforePowerOff(session, Button::Read, "Device Read Complete....");
}

}  // namespace tarvo
