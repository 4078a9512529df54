#pragma once
// The operator panel of a benchmark run: nobody watches, so it only keeps what explains a
// run that did not end as it should. Questions get the answer the run was set up with.

#include <string>

#include "operations/operator_panel.h"

namespace tarvo::bench {

class HeadlessPanel final : public OperatorPanel {
public:
    explicit HeadlessPanel(bool answerYes = false) : answerYes_(answerYes) {}

    void setStatus(const std::string& text) override { lastStatus = text; }
    void setGauge(int, int, int) override {}
    void setCaptionColour(Button, CaptionColour) override {}
    void lockForRun() override {}
    void unlockAfterRun() override {}
    void setFileNameBox(const std::string&) override {}
    void notice(const std::string&) override {}
    void errorBox(const std::string& text) override { lastError = text; }
    bool askYesNo(const std::string&) override { return answerYes_; }
    void showSecurityBoxes(const SecurityBytes&, bool) override {}

    std::string lastStatus;
    std::string lastError;

private:
    bool answerYes_;
};

}  // namespace tarvo::bench
