#include "operations/opening.h"

#include "link/routine_loader.h"
#include "link/security_exchange.h"
#include "operations/gauge.h"
#include "operations/run_end.h"
#include "operations/security_code.h"

namespace tarvo {

std::optional<RunResult> PassSecurity(Session& session, const SecurityBytes& code,
                                      const char* refusedText) {
    if (Exchange result = SendSecurityCode(session, code); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    if (refusedText == nullptr) {
        return std::nullopt;
    }
    bool passed = false;
    if (Exchange result = ReadSecurityStatus(session, passed); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    if (!passed) {
        return EndWithMessage(session, refusedText, RunResult::SecurityRefused);
    }
    return std::nullopt;
}

std::optional<RunResult> LoadAndStartRoutine(Session& session, const std::string& name,
                                             std::span<const std::uint8_t> image,
                                             RamRoutine routine) {
    SetGauge(session, 0, static_cast<int>(image.size()) + 1, 0);
    session.panel.setStatus(name + " Command Loading....");
    if (Exchange result = LoadRoutine(session, image); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    session.panel.setStatus(name + " Command Loading....Complete");
    session.panel.setStatus(name + " Command Running....");
    if (Exchange result = StartRoutine(session, routine); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    return std::nullopt;
}

std::optional<RunResult> OpenOperation(Session& session, const Opening& opening) {
    return session.host->open(session, opening);
}

}  // namespace tarvo
