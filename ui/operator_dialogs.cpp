#include "ui/operator_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace tarvo {

QStringList ImageFileNameFilters() {
    return {
        QStringLiteral("S19 File (*.S19 *.s19)"),
        QStringLiteral("HEX File (*.HEX *.hex)"),
        QStringLiteral("ROM File (*.ROM *.rom)"),
        QStringLiteral("ALL File (*)"),
        QStringLiteral("Intel HEX File (*.ihx *.IHX *.hex *.HEX)"),
        QStringLiteral("Binary File (*.bin *.BIN)"),
        QStringLiteral("Motorola S-record File (*.s1 *.S1 *.mot *.MOT *.srec *.SREC)"),
        QStringLiteral("Tektronix, MOS Technology, TI-TXT File (*.tek *.mos *.txt)"),
    };
}

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QString& folder) {
    dialog.setAcceptMode(mode);
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    // Any name is returned, also one that names no file (typed, or a broken link): opening it
    // is the reader's job, which tells the operator "Open File Error!!!" in the program's own
    // words. A desktop's native open dialog would insist on an existing file whatever the
    // file mode, so the open dialog is always Qt's own.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, mode == QFileDialog::AcceptOpen);
    dialog.setNameFilters(ImageFileNameFilters());
    dialog.selectNameFilter(ImageFileNameFilters().first());
    dialog.setDefaultSuffix(kS19DefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
}

namespace {

std::optional<QString> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                     const QString& folder) {
    QFileDialog dialog(parent);
    SetUpFileDialog(dialog, mode, folder);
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
    return RunFileDialog(parent, QFileDialog::AcceptOpen, startFolder());
}

std::optional<QString> QtOperatorDialogs::saveFileName(QWidget* parent) {
    return RunFileDialog(parent, QFileDialog::AcceptSave, startFolder());
}

std::optional<QString> QtOperatorDialogs::saveReportName(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save Report"), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Text File (*.txt)"), QStringLiteral("ALL File (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QStringLiteral("tarvo-report.txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

void QtOperatorDialogs::showModal(QDialog& dialog) {
    dialog.exec();
}

std::optional<QString> QtOperatorDialogs::askLoadAddress(QWidget* parent, const QString& fileName,
                                                         const QString& suggested) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, QStringLiteral("Load Address"),
        QStringLiteral("Load address of the binary file %1 (for example 0xEC00):").arg(fileName),
        QLineEdit::Normal, suggested, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text.trimmed();
}

}  // namespace tarvo
