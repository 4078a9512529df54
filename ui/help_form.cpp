#include "ui/help_form.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/courier_font.h"

namespace tarvo {

HelpForm::HelpForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Kivo-Tarvo Programmer Help"));
    resize(640, 520);

    helpText = new QTextBrowser(this);
    helpText->setObjectName(QStringLiteral("HelpText"));
    helpText->setOpenExternalLinks(false);
    helpText->setOpenLinks(true);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setFont(CourierFont(12, true));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpText);
    layout->addLayout(buttons);
}

bool HelpForm::loadHelpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    helpText->setSearchPaths({QFileInfo(path).absolutePath()});
    helpText->setHtml(QString::fromUtf8(file.readAll()));
    helpText->moveCursor(QTextCursor::Start);
    helpText->ensureCursorVisible();
    return true;
}

}  // namespace tarvo
