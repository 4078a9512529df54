#include "ui/window_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "image/hex_text.h"
#include "link/byte_link.h"
#include "ui/gauge.h"
#include "ui/operator_dialogs.h"
#include "ui/security_edit.h"
#include "ui/status_line_fit.h"
#include "ui/tarvo_form.h"

namespace tarvo {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QColor CaptionQColour(CaptionColour colour) {
    switch (colour) {
        case CaptionColour::Red:
            return QColor(255, 0, 0);
        case CaptionColour::Lime:
            return QColor(0, 255, 0);
        case CaptionColour::Black:
            break;
    }
    return QColor(0, 0, 0);
}

}  // namespace

// Once a signal has asked the program to end, nobody may be there to close a box: none
// opens, and what it would have said goes to standard error, where the program's end is seen.
bool WindowPanel::endingBySignal(const std::string& text) const {
    if (!form_.stopAnsweredBySignal()) {
        return false;
    }
    std::fprintf(stderr, "tarvo: %s\n", text.c_str());
    return true;
}

void WindowPanel::errorBox(const std::string& text) {
    if (!endingBySignal(text)) {
        dialogs_.errorBox(&form_, Text(text));
    }
}

// The stop question is answered Yes and any other No: the program ends.
bool WindowPanel::askYesNo(const std::string& text) {
    if (form_.stopAnsweredBySignal()) {
        return text == kStopQuestionText;
    }
    return dialogs_.askYesNo(&form_, Text(text));
}

void WindowPanel::showSecurityBoxes(const SecurityBytes& code, bool enabled) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        SecurityEdit* box = form_.securityEdits[i];
        box->setText(Text(HexByteToStr2(code[i])));
        box->setEnabled(enabled);
    }
}

void WindowPanel::setStatus(const std::string& text) {
    QLabel* label = form_.statusLabel;
    const QString whole = Text(text);
    // The label starts a margin in from its group's left edge; the same margin on the right.
    const int width = form_.statusGroup->width() - 2 * label->x();
    label->setText(StatusLineInView(whole, label->fontMetrics(), width));
    label->setToolTip(whole);
    label->adjustSize();
}

void WindowPanel::setGauge(int minimum, int maximum, int position) {
    form_.gauge->setMinValue(minimum);
    form_.gauge->setMaxValue(maximum);
    form_.gauge->setProgress(position);
}

void WindowPanel::setCaptionColour(Button button, CaptionColour colour) {
    QPushButton* target = form_.buttonFor(button);
    QPalette colours = target->palette();
    colours.setColor(QPalette::Active, QPalette::ButtonText, CaptionQColour(colour));
    colours.setColor(QPalette::Inactive, QPalette::ButtonText, CaptionQColour(colour));
    target->setPalette(colours);
}

void WindowPanel::lockForRun() {
    form_.lockForRun();
}

void WindowPanel::unlockAfterRun() {
    form_.unlockAfterRun();
}

void WindowPanel::setFileNameBox(const std::string& text) {
    form_.fileNameEdit->setText(Text(text));
}

void WindowPanel::notice(const std::string& text) {
    if (!endingBySignal(text)) {
        dialogs_.informationBox(&form_, Text(text));
    }
}

}  // namespace tarvo
