#include "image/clear_buffer.h"
#include "link/gauge.h"
#include "link/routine_images.h"
#include "link/run_frame.h"
#include "link/security_exchange.h"
#include "operations/device_ranges.h"
#include "operations/opening.h"
#include "operations/range_request.h"
#include "operations/run_end.h"
#include "operations/run_operations.h"

namespace tarvo {

RunResult RunRead(Session& session) {
    ProgramState& state = session.state;
    session.panel.setCaptionColour(Button::Read, CaptionColour::Red);
    if (auto ended = PassSecurity(session, state.SecurityCode, kSecurityNotCorrectText)) {
        return *ended;
    }
    if (auto ended = LoadAndStartRoutine(session, "Read", ReadRoutineImage)) {
        return *ended;
    }
    // Only once the routine runs is the buffer given up for the chip's contents; a run that
    // fails before leaves the buffer and the opened file as they were.
    ClearCommand(state, session.panel);
    session.panel.setFileNameBox(state.FileNameText);

    const CurrentDevice& device = state.device;
    SetGauge(session, 0, RangesGaugeMaximum(device), 0);
    session.panel.setStatus("Reading : " + RangesText(device));
    // Each byte goes into the buffer as it arrives, so a failed read keeps what came.
    const auto store = [&state](std::uint16_t address, std::uint8_t value) {
        state.image[address] = value;
        return true;
    };
    for (const DeviceBlock& block : DeviceBlocks(device)) {
        const RangeReply reply = RequestRange(session, block.start, block.size, store);
        if (reply.exchange != Exchange::Ok) {
            return EndWithExchangeFailure(session, reply.exchange);
        }
        if (!reply.checksumMatches) {
            return EndWithExchangeFailure(session, Exchange::WrongByte);
        }
    }
    for (std::size_t i = 0; i < state.SecurityCode.size(); ++i) {
        state.SecurityCode[i] = state.image[static_cast<std::uint16_t>(kSecurityBytesAddress + i)];
    }
    session.panel.showSecurityBoxes(state.SecurityCode, false);
    session.panel.setStatus("Device Read Complete....");
    session.panel.setCaptionColour(Button::Read, CaptionColour::Lime);
    AfterRun(session);
    return RunResult::Success;
}

}  // namespace tarvo
