#pragma once
// HexForm: the modal "Display HEX Buffer" window, a read-only hex and character dump of the
// current flash and vector ranges of the image buffer, rebuilt each time it is shown.

#include <QDialog>

#include "image/program_state.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvo {

class HexForm : public QDialog {
    Q_OBJECT
public:
    explicit HexForm(const ProgramState& state, QWidget* parent = nullptr);

    // Empties the text area, sets the caption and writes one line per 16 bytes.
    void showHexData();

    QLabel* addressHeading = nullptr;
    QLabel* hexHeading = nullptr;
    QLabel* asciiHeading = nullptr;
    QPlainTextEdit* dumpView = nullptr;
    QPushButton* okButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const ProgramState& state_;
};

}  // namespace tarvo
