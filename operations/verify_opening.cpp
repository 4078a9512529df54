#include "operations/verify_opening.h"

#include "image/s19_reader.h"
#include "link/routine_images.h"
#include "link/security_exchange.h"
#include "operations/opening.h"
#include "operations/security_code.h"

namespace tarvo {

std::optional<RunResult> OpenVerify(Session& session, S19RecordSource* file) {
    session.panel.setCaptionColour(Button::Verify, CaptionColour::Red);
    if (file != nullptr) {
        LoadS19Records(session.state, session.panel, *file);
    }
    return OpenOperation(session, session.state.SecurityCode, kSecurityNotCorrectText, "Verify",
                         ReadRoutineImage, ResidentOverlay::Crc);
}

}  // namespace tarvo
