#pragma once
// The operator panel as the main window shows it: status line, gauge, caption colours, run
// lock, security boxes, file-name box and the modal boxes (through OperatorDialogs).

#include "operations/operator_panel.h"

namespace tarvo {

class TarvoForm;
class OperatorDialogs;

class WindowPanel final : public OperatorPanel {
public:
    WindowPanel(TarvoForm& form, OperatorDialogs& dialogs) : form_(form), dialogs_(dialogs) {}

    void errorBox(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void showSecurityBoxes(const SecurityBytes& code, bool enabled) override;

    void setStatus(const std::string& text) override;
    void setGauge(int minimum, int maximum, int position) override;
    void setCaptionColour(Button button, CaptionColour colour) override;
    void lockForRun() override;
    void unlockAfterRun() override;
    void setFileNameBox(const std::string& text) override;
    void notice(const std::string& text) override;

private:
    // Whether a signal has asked the program to end; if so, `text` goes to standard error.
    bool endingBySignal(const std::string& text) const;

    TarvoForm& form_;
    OperatorDialogs& dialogs_;
};

}  // namespace tarvo
