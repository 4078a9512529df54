#pragma once
// The box that shows a connection check's verdicts (Help > "Check connection..."): the steps
// with what each measured, a button that copies the whole report and one that saves it as a
// file to attach to a bug report.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace tarvo {

class OperatorDialogs;

inline const QString kCheckConnectionCaption = QStringLiteral("Check connection");

class ConnectionCheckForm : public QDialog {
    Q_OBJECT
public:
    ConnectionCheckForm(OperatorDialogs& dialogs, QWidget* parent = nullptr);

    // `verdicts` is shown; `report` is what Copy and Save Report take.
    void setResult(const QString& verdicts, const QString& report);
    const QString& report() const { return report_; }

    QPlainTextEdit* Verdicts = nullptr;
    QPushButton* CopyReport = nullptr;
    QPushButton* SaveReport = nullptr;
    QPushButton* CloseCheck = nullptr;

    void CopyReportClick();
    void SaveReportClick();

private:
    OperatorDialogs& dialogs_;
    QString report_;
};

}  // namespace tarvo
