#include "link/echo_exchange.h"
#include "link/routine_images.h"
#include "link/security_exchange.h"
#include "operations/opening.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"

namespace tarvo {

RunResult RunErase(Session& session) {
    session.panel.setCaptionColour(Button::Erase, CaptionColour::Red);
    // The blank code whatever is selected, and no status check: a secured chip is erased too,
    // which is how it is recovered.
    if (auto ended = OpenOperation(session, {Task::Erase, "Erase", kBlankSecurityCode, nullptr})) {
        return *ended;
    }
    session.panel.setStatus("Erase Device Waiting....");
    if (Exchange erased = session.host->erase(session); erased != Exchange::Ok) {
        return EndWithExchangeFailure(session, erased);
    }
    return EndWithSuccessAfterPowerOff(session, Button::Erase, "Erase Device Complete....");
}

}  // namespace tarvo
