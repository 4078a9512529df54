#include "operations/verify_opening.h"

#include "image/s19_reader.h"
#include "link/security_exchange.h"
#include "operations/opening.h"
#include "operations/security_code.h"

namespace tarvo {

std::optional<RunResult> OpenVerify(Session& session, ImageRecordSource* file) {
    session.panel.setCaptionColour(Button::Verify, CaptionColour::Red);
    if (file != nullptr) {
        LoadImageRecords(session.state, session.panel, *file);
    }
    return OpenOperation(
        session, {Task::Verify, "Verify", session.state.SecurityCode, kSecurityNotCorrectText});
}

}  // namespace tarvo
