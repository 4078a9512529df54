#include "link/echo_exchange.h"
#include "link/routine_images.h"
#include "link/security_exchange.h"
#include "operations/opening.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"

namespace tarvo {
namespace {

constexpr std::uint8_t kErased = hc908_monitor::kAck;

}  // namespace

RunResult RunErase(Session& session) {
    session.panel.setCaptionColour(Button::Erase, CaptionColour::Red);
    // The blank code whatever is selected, and no status check: a secured chip is erased too,
    // which is how it is recovered.
    if (auto ended = OpenOperation(session, {Task::Erase, "Erase", kBlankSecurityCode, nullptr})) {
        return *ended;
    }
    session.panel.setStatus("Erase Device Waiting....");
    if (Exchange sent = session.host->erase(session); sent != Exchange::Ok) {
        return EndWithExchangeFailure(session, sent);
    }
    if (Exchange result = ExpectByte(session, kErased); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    return EndWithSuccessAfterPowerOff(session, Button::Erase, "Erase Device Complete....");
}

}  // namespace tarvo
