#include "link/gauge.h"
#include "link/routine_images.h"
#include "link/run_frame.h"
#include "operations/compare_device_ranges.h"
#include "operations/device_ranges.h"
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
    if (auto ended = CompareDeviceRanges(session, matchesBuffer, "Verify Error Address : $",
                                         RunResult::VerifyMismatch)) {
        return *ended;
    }
    AfterRun(session);
    session.panel.setStatus("Device Verify Complete...");
    session.panel.setCaptionColour(Button::Verify, CaptionColour::Lime);
    return RunResult::Success;
}

}  // namespace tarvo
