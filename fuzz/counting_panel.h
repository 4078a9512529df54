#pragma once
// An operator panel for the fuzz targets: counts the run's locks and unlocks, keeps the error
// boxes and the last status, and refuses to be asked anything (nobody clicks during a fuzz run).

#include <cstdlib>
#include <string>
#include <vector>

#include "operations/operator_panel.h"

namespace tarvo::fuzz {

class CountingPanel : public OperatorPanel {
public:
    void setStatus(const std::string& text) override { lastStatus = text; }
    void setGauge(int, int, int) override {}
    void setCaptionColour(Button, CaptionColour) override {}
    void lockForRun() override { ++locks; }
    void unlockAfterRun() override { ++unlocks; }
    void setFileNameBox(const std::string&) override {}
    void notice(const std::string&) override {}
    void errorBox(const std::string& text) override { errors.push_back(text); }
    bool askYesNo(const std::string&) override { std::abort(); }
    void showSecurityBoxes(const SecurityBytes&, bool) override {}

    void forget() { *this = CountingPanel{}; }

    std::string lastStatus;
    std::vector<std::string> errors;
    int locks = 0;
    int unlocks = 0;
};

}  // namespace tarvo::fuzz
