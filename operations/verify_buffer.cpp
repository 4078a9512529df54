#include "link/routine_images.h"
#include "operations/device_range_walk.h"
#include "operations/device_ranges.h"
#include "operations/gauge.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"
#include "operations/verify_opening.h"

namespace tarvo {

RunResult VerifyBuffer(Session& session) {
    if (auto ended = OpenVerify(session, nullptr)) {
        return *ended;
    }
    const ImageBuffer& image = session.state.Image;
    const CurrentDevice& device = session.state.Device;
    SetGauge(session, 0, RangesGaugeMaximum(device), 0);
    session.panel.setStatus("Verifying : " + RangesText(device));
    const RejectedByte differs{"Verify Error Address : $", RunResult::VerifyMismatch};
    if (auto ended = CompareDeviceBlocks(session, image, differs)) {
        return *ended;
    }
    return EndWithSuccessAfterPowerOff(session, Button::Verify, kVerifyCompleteText);
}

}  // namespace tarvo
