#include "ui/about_form.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "ui/chip_picture.h"
#include "ui/courier_font.h"

namespace tarvo {

namespace {

constexpr int kClientWidth = 423;
constexpr int kClientHeight = 236;
constexpr int kLineHeight = 18;
constexpr int kRightEdge = 415;

const char* const kTitleLines[] = {
    "MOTOROLA \"CPU08\" Programmer ",
    "     Kivo-Tarvo  Version1.00     ",
    "(C) 2003 Kivo Microsystems",
};
const char* const kAddressLines[] = {
    "Kivo Microsystems Oy",
    "Kalliokatu 14 B",
    "FI-33100 Tampere",
    "Finland",
};
const char* const kContactLines[] = {
    "Tel. +358 3 555 0140",
    "     +358 3 555 0141",
    "Fax  +358 3 555 0149",
    "www.kivo-micro.example",
};

QLabel* AddLine(QWidget* parent, const char* text, const QFont& font, Qt::Alignment alignment,
                const QRect& where) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(where);
    return label;
}

}  // namespace

AboutForm::AboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Kivo-Tarvo Programmer  Version1.01"));
    setFixedSize(kClientWidth, kClientHeight);

    panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(0, 0, 423, 209);

    iconLabel = new QLabel(panel);
    iconLabel->setObjectName(QStringLiteral("ProgramIcon"));
    iconLabel->setGeometry(8, 8, 121, 80);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setPixmap(QPixmap::fromImage(ChipPicture(QSize(113, 72))));

    const QFont bold = CourierFont(15, true);
    const QFont plain = CourierFont(15);
    int top = 10;
    for (const char* line : kTitleLines) {
        AddLine(panel, line, bold, Qt::AlignRight, QRect(136, top, kRightEdge - 136, kLineHeight));
        top += kLineHeight + 4;
    }
    top = 104;
    for (const char* line : kAddressLines) {
        AddLine(panel, line, plain, Qt::AlignLeft, QRect(8, top, 190, kLineHeight));
        top += kLineHeight + 4;
    }
    top = 104;
    for (const char* line : kContactLines) {
        AddLine(panel, line, plain, Qt::AlignRight, QRect(200, top, kRightEdge - 200, kLineHeight));
        top += kLineHeight + 4;
    }

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKHelp"));
    okButton->setFont(CourierFont(16, true));
    okButton->setGeometry(181, 215, 61, 21);
    okButton->setCursor(Qt::PointingHandCursor);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    okButton->setFocus();
    QDialog::showEvent(event);
}

}  // namespace tarvo
