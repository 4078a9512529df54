#include "operations/run_end.h"

#include "operations/run_frame.h"

namespace tarvo {
namespace {

// The one failure report: the stop when the operator confirmed it, else `text` in the status
// line and an error box. The run end comes before the box: the target is unpowered while the
// box waits for the operator, who may pull the failed board meanwhile.
RunResult ReportFailure(Session& session, const char* text, RunResult result) {
    const bool stopped = EndedByOperatorStop(session);
    session.panel.setStatus(stopped ? kUserStopText : text);
    AfterRun(session);
    if (!stopped) {
        session.panel.errorBox(text);
    }
    return stopped ? RunResult::UserStopped : result;
}

void ShowSuccess(Session& session, Button button, const std::string& text) {
    session.panel.setStatus(text);
    session.panel.setCaptionColour(button, CaptionColour::Lime);
}

}  // namespace

bool EndedByOperatorStop(const Session& session) {
    return session.state.UserAborted;
}

RunResult ErrorEcho(Session& session) {
    return ReportFailure(session, kDeviceNotResponseText, RunResult::NoResponse);
}

RunResult ErrorRead(Session& session) {
    return ReportFailure(session, kCommunicationErrorText, RunResult::CommunicationError);
}

RunResult EndWithExchangeFailure(Session& session, Exchange failure) {
    return failure == Exchange::WrongByte ? ErrorRead(session) : ErrorEcho(session);
}

RunResult EndWithMessage(Session& session, const std::string& text, RunResult result) {
    session.panel.setStatus(text);
    AfterRun(session);
    session.panel.errorBox(text);
    return result;
}

RunResult EndWithFileError(Session& session, const std::string& text) {
    AfterRun(session);
    session.panel.errorBox(text);
    return RunResult::FileError;
}

RunResult EndWithSuccessAfterPowerOff(Session& session, Button button, const std::string& text) {
    AfterSuccessfulRun(session);
    ShowSuccess(session, button, text);
    return RunResult::Success;
}

RunResult EndWithSuccessBeforePowerOff(Session& session, Button button, const std::string& text) {
    ShowSuccess(session, button, text);
    AfterSuccessfulRun(session);
    return RunResult::Success;
}

}  // namespace tarvo
