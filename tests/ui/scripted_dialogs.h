#pragma once
// The window's modal boxes and dialogs answered from a script: every box is recorded, Yes/No
// questions and file dialogs take the next scripted answer, and the program's own windows are
// shown and hidden again at once (after an optional look at them).

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "ui/operator_dialogs.h"

// Failure messages show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tarvo::testing {

struct ShownBox {
    enum class Kind { Error, Question, Information, OpenDialog, SaveDialog, Window };
    Kind kind;
    QString text;  // the message, or the shown window's object name

    bool operator==(const ShownBox&) const = default;
    friend void PrintTo(const ShownBox& box, std::ostream* out) {
        static const char* const kKinds[] = {"error",       "question",    "information",
                                             "open dialog", "save dialog", "window"};
        *out << kKinds[static_cast<int>(box.kind)] << " \"" << box.text.toStdString() << '"';
    }
};

class ScriptedDialogs final : public OperatorDialogs {
public:
    std::vector<ShownBox> shown;
    std::deque<bool> yesNoAnswers;                      // an unscripted question is answered No
    std::deque<std::optional<QString>> fileAnswers;     // an unscripted dialog is cancelled
    std::deque<std::optional<QString>> addressAnswers;  // a binary file's load address
    std::vector<QString> startFolders;                  // where each file dialog started
    std::function<void(QDialog&)> lookAtWindow;         // called while a window is shown
    std::function<void()> whileAsked;                   // called while a question is open
    std::function<void()> whileBoxOpen;  // called while an error or information box is open

    void errorBox(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Kind::Error, text});
        if (whileBoxOpen) {
            whileBoxOpen();
        }
    }
    bool askYesNo(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Kind::Question, text});
        if (whileAsked) {
            whileAsked();
        }
        return take(yesNoAnswers, false);
    }
    void informationBox(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Kind::Information, text});
        if (whileBoxOpen) {
            whileBoxOpen();
        }
    }
    std::optional<QString> openFileName(QWidget*) override {
        shown.push_back({ShownBox::Kind::OpenDialog, {}});
        startFolders.push_back(startFolder());
        return takeFileAnswer();
    }
    std::optional<QString> saveFileName(QWidget*) override {
        shown.push_back({ShownBox::Kind::SaveDialog, {}});
        startFolders.push_back(startFolder());
        return takeFileAnswer();
    }
    std::optional<QString> askLoadAddress(QWidget*, const QString&, const QString&) override {
        // Taken apart as takeFileAnswer does: copying the optional whole trips a false
        // "maybe uninitialized" of g++.
        if (addressAnswers.empty()) {
            return std::nullopt;
        }
        const bool typed = addressAnswers.front().has_value();
        const QString text = addressAnswers.front().value_or(QString());
        addressAnswers.pop_front();
        if (!typed) {
            return std::nullopt;
        }
        return text;
    }
    void showModal(QDialog& dialog) override {
        shown.push_back({ShownBox::Kind::Window, dialog.objectName()});
        dialog.show();
        if (lookAtWindow) {
            lookAtWindow(dialog);
        }
        dialog.hide();
    }

    std::vector<QString> texts(ShownBox::Kind kind) const {
        std::vector<QString> result;
        for (const ShownBox& box : shown) {
            if (box.kind == kind) {
                result.push_back(box.text);
            }
        }
        return result;
    }

private:
    template <typename T>
    static T take(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) {
            return otherwise;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Not take(): g++ 12 sees a copied std::optional<QString> as maybe uninitialised in some
    // translation units.
    std::optional<QString> takeFileAnswer() {
        if (fileAnswers.empty()) {
            return std::nullopt;
        }
        const bool chosen = fileAnswers.front().has_value();
        const QString path = fileAnswers.front().value_or(QString());
        fileAnswers.pop_front();
        if (!chosen) {
            return std::nullopt;
        }
        return path;
    }
};

}  // namespace tarvo::testing
