#pragma once
// THexForm: the modal "Display HEX Buffer" window, a read-only hex and character dump of the
// current flash and vector ranges of the image buffer, rebuilt each time it is shown.

#include <QDialog>

#include "image/program_state.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvo {

class THexForm : public QDialog {
    Q_OBJECT
public:
    explicit THexForm(const ProgramState& state, QWidget* parent = nullptr);

    // Empties the text area, sets the caption and writes one line per 16 bytes.
    void ShowHexData();

    QLabel* AddrText = nullptr;
    QLabel* HexDataText = nullptr;
    QLabel* AsciiText = nullptr;
    QPlainTextEdit* HexData = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const ProgramState& state_;
};

}  // namespace tarvo
