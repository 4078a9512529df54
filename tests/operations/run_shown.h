#pragma once
// Everything a run shows the operator, to compare two runs of one operation whole: its result,
// status lines, error boxes, notices and caption colours.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "operations/operations.h"
#include "operations/run_frame.h"
#include "tests/link/recording_panel.h"

namespace tarvo {

struct RunShown {
    RunResult result;
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
    std::vector<std::string> notices;
    std::map<Button, CaptionColour> captions;

    bool operator==(const RunShown&) const = default;
};

inline void PrintTo(const RunShown& shown, std::ostream* out) {
    *out << "result " << static_cast<int>(shown.result) << ", statuses:";
    for (const std::string& text : shown.statuses) {
        *out << " \"" << text << "\"";
    }
    for (const std::string& text : shown.errors) {
        *out << ", error \"" << text << "\"";
    }
}

// Whether the power cycle's status lines (the security code's among them) count: a session's
// later operations show none, since none happens.
enum class PowerCycleLines { Kept, LeftOut };

inline RunShown Shown(const testing::RecordingPanel& panel, RunResult result,
                      PowerCycleLines powerCycle = PowerCycleLines::Kept) {
    RunShown shown{result, {}, panel.errorTexts(), panel.notices, panel.captions};
    for (const auto& status : panel.statuses) {
        const bool ofThePowerCycle = status.text == kInitialDeviceWaitingText ||
                                     status.text.starts_with(kSecurityCodeLoadingText);
        if (powerCycle == PowerCycleLines::Kept || !ofThePowerCycle) {
            shown.statuses.push_back(status.text);
        }
    }
    return shown;
}

}  // namespace tarvo
