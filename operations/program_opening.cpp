#include "operations/program_opening.h"

#include "image/s19_reader.h"
#include "link/security_exchange.h"
#include "operations/device_ranges.h"
#include "operations/gauge.h"
#include "operations/opening.h"
#include "operations/security_code.h"

namespace tarvo {

std::optional<RunResult> OpenProgram(Session& session, ImageRecordSource* file) {
    session.panel.setCaptionColour(Button::Program, CaptionColour::Red);
    if (file != nullptr) {
        LoadImageRecords(session.state, session.panel, *file);
    }
    // Only an erased chip can be programmed, and its code is all $FF.
    if (auto ended = OpenOperation(
            session, {Task::Program, "Program", kBlankSecurityCode, kSecurityNotBlankText})) {
        return ended;
    }
    SetGauge(session, 0, RangesGaugeMaximum(session.state.Device), 0);
    return std::nullopt;
}

}  // namespace tarvo
