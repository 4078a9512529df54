#include "ui/help_form.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/courier_font.h"

namespace tarvo {

THelpForm::THelpForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Kivo-Tarvo Programmer Help"));
    resize(640, 520);

    HelpText = new QTextBrowser(this);
    HelpText->setObjectName(QStringLiteral("HelpText"));
    HelpText->setOpenExternalLinks(false);
    HelpText->setOpenLinks(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setFont(CourierFont(12, true));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HelpText);
    layout->addLayout(buttons);
}

bool THelpForm::LoadHelpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    HelpText->setSearchPaths({QFileInfo(path).absolutePath()});
    HelpText->setHtml(QString::fromUtf8(file.readAll()));
    HelpText->moveCursor(QTextCursor::Start);
    HelpText->ensureCursorVisible();
    return true;
}

}  // namespace tarvo
