#include "cli/session_setup.h"

#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "operations/security_select.h"
#include "operations/start_up.h"
#include "resident/resident_host.h"

namespace tarvo {

bool SetUpSession(const CliOptions& options, const CheckedJobFiles& files, Session& session,
                  TargetConnection& connection) {
    StartUp(session);
    if (!connection.selectPort(session)) {
        return false;
    }
    if (options.deviceIndex) {
        SelectDevice(session.state, *options.deviceIndex);
        // The start-up cleared the default ranges; a JK1 has its own.
        ClearBuffer(session.state, session.panel);
    }
    const std::optional<SecurityBytes>& userCode =
        files.securityFileCode ? files.securityFileCode : options.userSecurityCode;
    if (userCode) {
        session.state.UserSecurityCode = *userCode;
    }
    SelectSecurityClick(session, options.securityOption);
    session.routineBursts = options.pipeline;
    if (options.session) {
        session.host = MakeResidentHost();
        // The parse has refused what the resident routine cannot speak.
        session.lineSpeed = options.lineSpeed.value_or(LineSpeedChoice::Auto());
    }
    return true;
}

}  // namespace tarvo
