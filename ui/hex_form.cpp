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
constexpr int kHexClientWidth = 699;
constexpr int kHexClientHeight = 402;
}  // namespace

HexForm::HexForm(const ProgramState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("HexForm"));
    setWindowTitle(QStringLiteral("Display HEX Buffer"));
    setFont(CourierFont(16, true));
    setFixedSize(kHexClientWidth, kHexClientHeight);

    const QFont heading = CourierFont(16, true);
    addressHeading = new QLabel(QStringLiteral("Addr"), this);
    hexHeading = new QLabel(QStringLiteral("Hex Data"), this);
    asciiHeading = new QLabel(QStringLiteral("ASCII"), this);
    for (QLabel* label : {addressHeading, hexHeading, asciiHeading}) {
        label->setFont(heading);
        label->adjustSize();
    }
    addressHeading->move(8, 4);
    hexHeading->move((kHexClientWidth - hexHeading->width()) / 2, 4);
    asciiHeading->move(kHexClientWidth - 24 - asciiHeading->width(), 4);

    dumpView = new QPlainTextEdit(this);
    dumpView->setObjectName(QStringLiteral("HexData"));
    dumpView->setGeometry(1, 24, 697, 355);
    dumpView->setFont(CourierFont(16));
    dumpView->setReadOnly(true);
    dumpView->setLineWrapMode(QPlainTextEdit::NoWrap);
    dumpView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dumpView->setUndoRedoEnabled(false);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setFont(CourierFont(12, true));
    okButton->setGeometry((kHexClientWidth - 75) / 2, 381, 75, 19);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void HexForm::showHexData() {
    dumpView->clear();
    setWindowTitle(QStringLiteral("Display Hex Buffer"));
    QStringList lines;
    for (const std::string& line : HexDumpLines(state_)) {
        lines.append(DumpLineText(line));
    }
    dumpView->setPlainText(lines.join(QLatin1Char('\n')));
    dumpView->verticalScrollBar()->setValue(0);
}

void HexForm::showEvent(QShowEvent* event) {
    showHexData();
    QDialog::showEvent(event);
}

}  // namespace tarvo
