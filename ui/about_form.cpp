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

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Kivo-Tarvo Programmer  Version1.01"));
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(0, 0, 423, 209);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 121, 80);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProgramIcon->setPixmap(QPixmap::fromImage(ChipPicture(QSize(113, 72))));

    const QFont bold = CourierFont(15, true);
    const QFont plain = CourierFont(15);
    int top = 10;
    for (const char* line : kTitleLines) {
        AddLine(Panel1, line, bold, Qt::AlignRight, QRect(136, top, kRightEdge - 136, kLineHeight));
        top += kLineHeight + 4;
    }
    top = 104;
    for (const char* line : kAddressLines) {
        AddLine(Panel1, line, plain, Qt::AlignLeft, QRect(8, top, 190, kLineHeight));
        top += kLineHeight + 4;
    }
    top = 104;
    for (const char* line : kContactLines) {
        AddLine(Panel1, line, plain, Qt::AlignRight,
                QRect(200, top, kRightEdge - 200, kLineHeight));
        top += kLineHeight + 4;
    }

    OKHelp = new QPushButton(QStringLiteral("OK"), this);
    OKHelp->setObjectName(QStringLiteral("OKHelp"));
    OKHelp->setFont(CourierFont(16, true));
    OKHelp->setGeometry(181, 215, 61, 21);
    OKHelp->setCursor(Qt::PointingHandCursor);
    OKHelp->setDefault(true);
    connect(OKHelp, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    OKHelp->setFocus();
    QDialog::showEvent(event);
}

}  // namespace tarvo
