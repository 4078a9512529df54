#pragma once
// AboutForm: the fixed About box, with our chip's picture and the maker's contact lines.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tarvo {

class AboutForm : public QDialog {
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);

    QFrame* panel = nullptr;
    QLabel* iconLabel = nullptr;
    QPushButton* okButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tarvo
