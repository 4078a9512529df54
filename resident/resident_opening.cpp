#include "resident/resident_opening.h"

#include <algorithm>

#include "image/clear_buffer.h"
#include "link/range_request.h"
#include "link/resident_requests.h"
#include "link/routine_loader.h"
#include "link/security_exchange.h"
#include "operations/gauge.h"
#include "operations/opening.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/security_code.h"
#include "resident/sent_again.h"

namespace tarvo {
namespace {

int OverlaySize(ResidentOverlay overlay) {
    return static_cast<int>(ImageOf(overlay).bytes.size());
}

// The overlay loaded, then the texts that end a routine's loading.
std::optional<RunResult> FinishLoading(Session& session, const std::string& name,
                                       ResidentOverlay overlay) {
    if (Exchange result = LoadOnResident(session, overlay); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    session.panel.setStatus(name + " Command Loading....Complete");
    session.panel.setStatus(name + " Command Running....");
    return std::nullopt;
}

// The power-on's part: code, break, status; the refusal a run of its own would end with.
// `passed` says whether this power-on's check passed.
std::optional<RunResult> PassSecurityOnce(Session& session, const SecurityBytes& code,
                                          const char* refusedText, bool& passed) {
    if (auto ended = PassSecurity(session, code, nullptr)) {
        return ended;
    }
    if (Exchange result = ReadSecurityStatus(session, passed); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    if (!passed && refusedText != nullptr) {
        return EndWithMessage(session, refusedText, RunResult::SecurityRefused);
    }
    return std::nullopt;
}

// The resident routine written into RAM and started, then the overlay, on one gauge. The
// overlay's load may be sent again after a power cycle, which sends `code` again.
std::optional<RunResult> StartResident(Session& session, const SecurityBytes& code,
                                       const std::string& name, ResidentOverlay overlay,
                                       bool securityPassed) {
    SetGauge(session, 0, LoadCommandCount(ResidentRoutineImage) + OverlaySize(overlay), 0);
    session.panel.setStatus(name + " Command Loading....");
    if (Exchange result = LoadRoutine(session, ResidentRoutineImage); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    if (Exchange result = StartRoutine(session, RamRoutine::Resident); result != Exchange::Ok) {
        return EndWithExchangeFailure(session, result);
    }
    TargetRunsResident& running = std::get<TargetRunsResident>(session.target);
    running.securityPassed = securityPassed;
    running.openedWith = code;
    return FinishLoading(session, name, overlay);
}

// After the code check's request named by `what` failed with `failure`: whether a power-on's
// own check may replace it (`openAgain` set), or the run ends.
std::optional<RunResult> CheckAtPowerOnInstead(Session& session, const std::string& what,
                                               Exchange failure, bool& openAgain) {
    if (!EndedByOperatorStop(session)) {
        const std::string lost = what + ": " + LostRequestWhy(failure);
        if (SpendResendPowerCycle(session, lost)) {
            TellSentAgain(session, lost + ", the code checked at a power cycle instead");
            openAgain = true;
            return std::nullopt;
        }
    }
    return EndWithExchangeFailure(session, failure);
}

// The check a power-on would make with `code`, made on the chip's bytes as they are now. The
// gauge is the security code's, eight steps. A load or read whose echo failed or whose answer
// is missing sets `openAgain` instead of ending the run: a power-on's own check replaces it.
std::optional<RunResult> CheckCodeOnChip(Session& session, const SecurityBytes& code,
                                         const char* refusedText, bool& openAgain) {
    if (Exchange result = LoadOnResident(session, ResidentOverlay::Read, LostRead::HandBack);
        result != Exchange::Ok) {
        return CheckAtPowerOnInstead(session, "Load of the read overlay", result, openAgain);
    }
    SetGauge(session, 0, static_cast<int>(code.size()), 0);
    SecurityBytes onChip{};
    const auto store = [&onChip](std::uint16_t address, std::uint8_t value) {
        onChip[static_cast<std::size_t>(address - kSecurityBytesAddress)] = value;
        return true;
    };
    const RangeReply reply = ReadRangeOnResident(
        session, kSecurityBytesAddress, static_cast<int>(code.size()), store, LostRead::HandBack);
    if (reply.exchange != Exchange::Ok) {
        return CheckAtPowerOnInstead(session, "Read $FFF6..$FFFD", reply.exchange, openAgain);
    }
    if (!reply.checksumMatches) {
        return ErrorRead(session);
    }
    if (!std::equal(code.begin(), code.end(), onChip.begin())) {
        return EndWithMessage(session, refusedText, RunResult::SecurityRefused);
    }
    return std::nullopt;
}

std::optional<RunResult> LoadOverlayOf(Session& session, const std::string& name,
                                       ResidentOverlay overlay) {
    SetGauge(session, 0, OverlaySize(overlay), 0);
    session.panel.setStatus(name + " Command Loading....");
    return FinishLoading(session, name, overlay);
}

// The opening as the job's first operation makes it.
std::optional<RunResult> OpenFromPowerOn(Session& session, const SecurityBytes& code,
                                         const char* refusedText, const std::string& name,
                                         ResidentOverlay overlay) {
    bool passed = false;
    if (auto ended = PassSecurityOnce(session, code, refusedText, passed)) {
        return ended;
    }
    return StartResident(session, code, name, overlay, passed);
}

std::optional<RunResult> Opened(Session& session, const SecurityBytes& code,
                                std::optional<RunResult> ended) {
    if (!ended) {
        std::get<TargetRunsResident>(session.target).openedWith = code;
    }
    return ended;
}

}  // namespace

std::optional<RunResult> OpenResident(Session& session, const SecurityBytes& code,
                                      const char* refusedText, const std::string& name,
                                      ResidentOverlay overlay) {
    const auto* running = std::get_if<TargetRunsResident>(&session.target);
    if (running != nullptr && refusedText != nullptr && !running->securityPassed) {
        // The CPU reads no real flash until the next power-on; a run of its own would start
        // with one, and so does this operation.
        PowerCycleIntoMonitor(session);
    }
    if (!KeptBetweenRuns(session.target)) {
        return Opened(session, code, OpenFromPowerOn(session, code, refusedText, name, overlay));
    }
    if (refusedText != nullptr) {
        bool openAgain = false;
        if (auto ended = CheckCodeOnChip(session, code, refusedText, openAgain)) {
            return ended;
        }
        if (openAgain) {
            PowerCycleIntoMonitor(session);
            return Opened(session, code,
                          OpenFromPowerOn(session, code, refusedText, name, overlay));
        }
    }
    return Opened(session, code, LoadOverlayOf(session, name, overlay));
}

Exchange OpenAgain(Session& session) {
    const TargetRunsResident before = std::get<TargetRunsResident>(session.target);
    const GaugeState gauge = session.gauge;
    PowerCycleIntoMonitor(session);
    if (Exchange result = SendSecurityCode(session, before.openedWith); result != Exchange::Ok) {
        return result;
    }
    bool passed = false;
    if (Exchange result = ReadSecurityStatus(session, passed); result != Exchange::Ok) {
        return result;
    }
    if (before.securityPassed && !passed) {
        return Exchange::WrongByte;
    }
    if (Exchange result = LoadRoutine(session, ResidentRoutineImage); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = StartRoutine(session, RamRoutine::Resident); result != Exchange::Ok) {
        return result;
    }
    TargetRunsResident& running = std::get<TargetRunsResident>(session.target);
    running.securityPassed = passed;
    running.openedWith = before.openedWith;
    const Exchange loaded = LoadOverlay(session, before.loaded, running.loaded);
    SetGauge(session, gauge.minimum, gauge.maximum, gauge.position);
    return loaded;
}

ResidentOverlay& LoadedOverlay(Session& session) {
    return std::get<TargetRunsResident>(session.target).loaded;
}

}  // namespace tarvo
