#include "operations/run_end.h"

#include "link/run_frame.h"

namespace tarvo {

RunResult EndWithExchangeFailure(Session& session, Exchange failure) {
    ReportExchangeFailure(session, failure);
    if (session.state.UserAborted) {
        return RunResult::UserStopped;
    }
    return failure == Exchange::WrongByte ? RunResult::CommunicationError : RunResult::NoResponse;
}

RunResult EndWithMessage(Session& session, const std::string& text, RunResult result) {
    session.panel.setStatus(text);
    session.panel.errorBox(text);
    AfterRun(session);
    return result;
}

RunResult EndWithFileError(Session& session, const std::string& text) {
    session.panel.errorBox(text);
    AfterRun(session);
    return RunResult::FileError;
}

}  // namespace tarvo
