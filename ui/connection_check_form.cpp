#include "ui/connection_check_form.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/replace_file.h"
#include "image/s19_writer.h"
#include "ui/courier_font.h"
#include "ui/operator_dialogs.h"

namespace tarvo {

ConnectionCheckForm::ConnectionCheckForm(OperatorDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("ConnectionCheckForm"));
    setWindowTitle(kCheckConnectionCaption);
    Verdicts = new QPlainTextEdit(this);
    Verdicts->setObjectName(QStringLiteral("Verdicts"));
    Verdicts->setReadOnly(true);
    Verdicts->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Verdicts->setFont(CourierFont(13));
    CopyReport = new QPushButton(QStringLiteral("&Copy Report"), this);
    CopyReport->setObjectName(QStringLiteral("CopyReport"));
    SaveReport = new QPushButton(QStringLiteral("&Save Report..."), this);
    SaveReport->setObjectName(QStringLiteral("SaveReport"));
    CloseCheck = new QPushButton(QStringLiteral("Close"), this);
    CloseCheck->setObjectName(QStringLiteral("CloseCheck"));
    CloseCheck->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyReport);
    buttons->addWidget(SaveReport);
    buttons->addStretch();
    buttons->addWidget(CloseCheck);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Verdicts);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(CopyReport, &QPushButton::clicked, this, &ConnectionCheckForm::CopyReportClick);
    connect(SaveReport, &QPushButton::clicked, this, &ConnectionCheckForm::SaveReportClick);
    connect(CloseCheck, &QPushButton::clicked, this, &QDialog::accept);
}

void ConnectionCheckForm::setResult(const QString& verdicts, const QString& report) {
    Verdicts->setPlainText(verdicts);
    report_ = report;
}

void ConnectionCheckForm::CopyReportClick() {
    QGuiApplication::clipboard()->setText(report_);
}

void ConnectionCheckForm::SaveReportClick() {
    const std::optional<QString> path = dialogs_.saveReportName(this);
    if (!path) {
        return;
    }
    if (QFileInfo::exists(*path) &&
        !dialogs_.askYesNo(this, QString::fromLatin1(kOverwriteQuestion))) {
        return;
    }
    if (auto why = ReplaceFileContents(path->toStdString(), report_.toStdString())) {
        dialogs_.errorBox(this, QStringLiteral("The report cannot be written to %1: %2")
                                    .arg(*path, QString::fromStdString(*why)));
    }
}

}  // namespace tarvo
