#include "ui/operator_dialogs.h"

#include <QFileDialog>

namespace tarvo {

QStringList S19NameFilters() {
    return {
        QStringLiteral("S19 File (*.S19 *.s19)"),
        QStringLiteral("HEX File (*.HEX *.hex)"),
        QStringLiteral("ROM File (*.ROM *.rom)"),
        QStringLiteral("ALL File (*)"),
    };
}

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode) {
    dialog.setAcceptMode(mode);
    // Any name is returned, also one that names no file (typed, or a broken link): opening it
    // is the reader's job, which tells the operator "Open File Error!!!" in the program's own
    // words. A desktop's native open dialog would insist on an existing file whatever the
    // file mode, so the open dialog is always Qt's own.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, mode == QFileDialog::AcceptOpen);
    dialog.setNameFilters(S19NameFilters());
    dialog.selectNameFilter(S19NameFilters().first());
    dialog.setDefaultSuffix(kS19DefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
}

namespace {

std::optional<QString> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    SetUpFileDialog(dialog, mode);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(BoxKind kind, QWidget* parent, const QString& text) {
    switch (kind) {
        case BoxKind::Error:
            return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Error"),
                                                 text, QMessageBox::Ok, parent);
        case BoxKind::Question: {
            auto box =
                std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Confirm"),
                                              text, QMessageBox::Yes | QMessageBox::No, parent);
            box->setDefaultButton(QMessageBox::Yes);
            return box;
        }
        case BoxKind::Information:
            break;
    }
    return std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Information"),
                                         text, QMessageBox::Ok, parent);
}

void QtOperatorDialogs::errorBox(QWidget* parent, const QString& text) {
    MakeMessageBox(BoxKind::Error, parent, text)->exec();
}

bool QtOperatorDialogs::askYesNo(QWidget* parent, const QString& text) {
    return MakeMessageBox(BoxKind::Question, parent, text)->exec() == QMessageBox::Yes;
}

void QtOperatorDialogs::informationBox(QWidget* parent, const QString& text) {
    MakeMessageBox(BoxKind::Information, parent, text)->exec();
}

std::optional<QString> QtOperatorDialogs::openFileName(QWidget* parent) {
    return RunFileDialog(parent, QFileDialog::AcceptOpen);
}

std::optional<QString> QtOperatorDialogs::saveFileName(QWidget* parent) {
    return RunFileDialog(parent, QFileDialog::AcceptSave);
}

void QtOperatorDialogs::showModal(QDialog& dialog) {
    dialog.exec();
}

}  // namespace tarvo
