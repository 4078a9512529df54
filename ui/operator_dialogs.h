#pragma once
// Every modal thing the window shows: message boxes, the two file dialogs and its own modal
// windows. The program shows them with Qt; tests answer them from a script, so a test never
// races a box with a timer.

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace tarvo {

// The dialogs' filter list in Qt's form: "S19 File|*.S19|HEX File|*.HEX|ROM File|*.ROM|ALL
// File|*.*", with the lower-case spellings too, since Linux file names are case-sensitive;
// then the further formats the program reads.
QStringList ImageFileNameFilters();
inline const QString kS19DefaultSuffix = QStringLiteral("S19");

// The open or save dialog as the program shows it: the filter list with its first entry
// chosen, the default extension, and no question of its own about the chosen name (neither
// "file not found" on open nor "overwrite?" on save: the program asks and reports itself).
// It starts in `folder` when one is given.
void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode,
                     const QString& folder = QString());

enum class BoxKind { Error, Question, Information };
// The program's message box of that kind: error and information with OK, the question with
// Yes (the default) and No.
std::unique_ptr<QMessageBox> MakeMessageBox(BoxKind kind, QWidget* parent, const QString& text);

class OperatorDialogs {
public:
    virtual ~OperatorDialogs() = default;

    // Error kind (error icon) with one OK button.
    virtual void errorBox(QWidget* parent, const QString& text) = 0;
    // Confirmation kind with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // Information kind with one OK button.
    virtual void informationBox(QWidget* parent, const QString& text) = 0;
    // The chosen path, or nothing when the operator cancels.
    virtual std::optional<QString> openFileName(QWidget* parent) = 0;
    // Does not ask about an existing file: the writer asks "Do you want to overwrite?" itself.
    virtual std::optional<QString> saveFileName(QWidget* parent) = 0;
    // Where to save a connection check's report (a text file); as saveFileName, it does not
    // ask about an existing file.
    virtual std::optional<QString> saveReportName(QWidget* parent) { return saveFileName(parent); }
    // Shows one of the program's own windows modally and returns when it closes.
    virtual void showModal(QDialog& dialog) = 0;
    // Where a raw binary file named `fileName` loads, as the operator types it ("0xEC00"), or
    // nothing when the operator cancels. `suggested` is offered first.
    virtual std::optional<QString> askLoadAddress(QWidget* /*parent*/, const QString& /*fileName*/,
                                                  const QString& /*suggested*/) {
        return std::nullopt;
    }

    // The folder the next file dialog starts in; empty for the current folder.
    void setStartFolder(const QString& folder) { startFolder_ = folder; }
    const QString& startFolder() const { return startFolder_; }

private:
    QString startFolder_;
};

class QtOperatorDialogs final : public OperatorDialogs {
public:
    void errorBox(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    void informationBox(QWidget* parent, const QString& text) override;
    std::optional<QString> openFileName(QWidget* parent) override;
    std::optional<QString> saveFileName(QWidget* parent) override;
    std::optional<QString> saveReportName(QWidget* parent) override;
    void showModal(QDialog& dialog) override;
    std::optional<QString> askLoadAddress(QWidget* parent, const QString& fileName,
                                          const QString& suggested) override;
};

}  // namespace tarvo
