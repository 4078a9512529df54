#include "image/hex_text.h"
#include "link/gauge.h"
#include "link/routine_images.h"
#include "link/run_frame.h"
#include "operations/device_ranges.h"
#include "operations/range_request.h"
#include "operations/run_end.h"
#include "operations/run_operations.h"
#include "operations/verify_opening.h"

namespace tarvo {

RunResult VerifyBuffer(Session& session) {
    if (auto ended = OpenVerify(session, nullptr)) {
        return *ended;
    }
    const ImageBuffer& image = session.state.image;
    const CurrentDevice& device = session.state.device;
    SetGauge(session, 0, RangesGaugeMaximum(device), 0);
    session.panel.setStatus("Verifying : " + RangesText(device));
    const auto matchesBuffer = [&image](std::uint16_t address, std::uint8_t value) {
        return value == image[address];
    };
    for (const DeviceBlock& block : DeviceBlocks(device)) {
        const RangeReply reply = RequestRange(session, block.start, block.size, matchesBuffer);
        if (reply.exchange != Exchange::Ok) {
            return EndWithExchangeFailure(session, reply.exchange);
        }
        if (reply.rejected) {
            return EndWithMessage(session,
                                  "Verify Error Address : $" + HexWordToStr4(*reply.rejected),
                                  RunResult::VerifyMismatch);
        }
        if (!reply.checksumMatches) {
            return EndWithExchangeFailure(session, Exchange::WrongByte);
        }
    }
    AfterRun(session);
    session.panel.setStatus("Device Verify Complete...");
    session.panel.setCaptionColour(Button::Verify, CaptionColour::Lime);
    return RunResult::Success;
}

}  // namespace tarvo
