#include "ui/hex_form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "image/hex_dump.h"
#include "ui/courier_font.h"
#include "ui/dump_text.h"

namespace tarvo {

namespace {
constexpr int kClientWidth = 699;
constexpr int kClientHeight = 402;
}  // namespace

THexForm::THexForm(const ProgramState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("HexForm"));
    setWindowTitle(QStringLiteral("Display HEX Buffer"));
    setFont(CourierFont(16, true));
    setFixedSize(kClientWidth, kClientHeight);

    const QFont heading = CourierFont(16, true);
    AddrText = new QLabel(QStringLiteral("Addr"), this);
    HexDataText = new QLabel(QStringLiteral("Hex Data"), this);
    AsciiText = new QLabel(QStringLiteral("ASCII"), this);
    for (QLabel* label : {AddrText, HexDataText, AsciiText}) {
        label->setFont(heading);
        label->adjustSize();
    }
    AddrText->move(8, 4);
    HexDataText->move((kClientWidth - HexDataText->width()) / 2, 4);
    AsciiText->move(kClientWidth - 24 - AsciiText->width(), 4);

    HexData = new QPlainTextEdit(this);
    HexData->setObjectName(QStringLiteral("HexData"));
    HexData->setGeometry(1, 24, 697, 355);
    HexData->setFont(CourierFont(16));
    HexData->setReadOnly(true);
    HexData->setLineWrapMode(QPlainTextEdit::NoWrap);
    HexData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HexData->setUndoRedoEnabled(false);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setFont(CourierFont(12, true));
    OKButton->setGeometry((kClientWidth - 75) / 2, 381, 75, 19);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void THexForm::ShowHexData() {
    HexData->clear();
    setWindowTitle(QStringLiteral("Display Hex Buffer"));
    QStringList lines;
    for (const std::string& line : HexDumpLines(state_)) {
        lines.append(DumpLineText(line));
    }
    HexData->setPlainText(lines.join(QLatin1Char('\n')));
    HexData->verticalScrollBar()->setValue(0);
}

void THexForm::showEvent(QShowEvent* event) {
    ShowHexData();
    QDialog::showEvent(event);
}

}  // namespace tarvo
