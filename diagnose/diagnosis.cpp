#include "diagnose/diagnosis.h"

#include <algorithm>

namespace tarvo {
namespace {

DiagnosisCode FirstWith(const std::vector<DiagnosisStep>& steps, Verdict verdict) {
    const auto found = std::find_if(steps.begin(), steps.end(), [verdict](const DiagnosisStep& s) {
        return s.verdict == verdict;
    });
    return found == steps.end() ? DiagnosisCode::Passed : found->code;
}

}  // namespace

bool Diagnosis::failed() const {
    return FirstWith(steps, Verdict::Failed) != DiagnosisCode::Passed;
}

DiagnosisCode Diagnosis::code() const {
    if (const DiagnosisCode failure = FirstWith(steps, Verdict::Failed);
        failure != DiagnosisCode::Passed) {
        return failure;
    }
    return FirstWith(steps, Verdict::Warning);
}

const std::vector<DiagnosisCodeMeaning>& DiagnosisCodeTable() {
    static const std::vector<DiagnosisCodeMeaning> table{
        {DiagnosisCode::Passed, "every step passed"},
        {DiagnosisCode::PortNotOpen, "the port does not open"},
        {DiagnosisCode::NoEcho,
         "no echo at all: interface not connected or not powered, or "
         "the wrong port"},
        {DiagnosisCode::LineEchoGarbled,
         "the line's own echo is garbled: the line is loaded or "
         "miswired"},
        {DiagnosisCode::ChipSilent,
         "only the line's echo: the chip has no power, is not in "
         "monitor mode, or has no clock"},
        {DiagnosisCode::WrongBaud, "the chip's echo fits another baud rate: wrong clock"},
        {DiagnosisCode::MonitorEchoGarbled, "the chip's echo is garbled otherwise"},
        {DiagnosisCode::SlowAdapter,
         "every step passed, but the adapter's latency makes runs "
         "slow"},
        {DiagnosisCode::NoBreak, "no break after the security code"},
        {DiagnosisCode::BreakMangled,
         "the break arrives mangled (not $00, split, or followed "
         "by stray bytes)"},
        {DiagnosisCode::StatusUnread, "the security status could not be read"},
        {DiagnosisCode::CodeRefused, "the chip refused the security code"},
        {DiagnosisCode::ReadFailed, "a READ of flash or of the security area failed"},
        {DiagnosisCode::LineSpeedFailed,
         "with --session: the resident routine did not start, or did not come back to 9600 "
         "baud"},
        {DiagnosisCode::Stopped, "stopped by the operator (Ctrl-C, or Stop Run)"},
    };
    return table;
}

}  // namespace tarvo
